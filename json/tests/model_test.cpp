// Building and reading values, deep copies, and what a failed check does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "json/jsonv.h"

namespace {

using jsonv::Array;
using jsonv::Boolean;
using jsonv::Kind;
using jsonv::Number;
using jsonv::Object;
using jsonv::String;
using jsonv::Value;

// Pins the kind each constructor picks: a default Value is Kind::Invalid, a null const char*
// becomes an empty string rather than Null, and a std::string keeps an embedded NUL (3 bytes, not
// 1). The last check holds Kind::Invalid at 6, so reordering the enum fails here.
TEST(JsonvModel, ValuesKeepTheirKind) {
  EXPECT_EQ(Value().kind(), Kind::Invalid);
  EXPECT_EQ(Value(nullptr).kind(), Kind::Null);
  EXPECT_EQ(Value(7).kind(), Kind::Number);
  EXPECT_EQ(Value(7u).kind(), Kind::Number);
  EXPECT_EQ(Value(-7LL).get<Number>(), -7.0);
  EXPECT_EQ(Value(2.5).get<Number>(), 2.5);
  EXPECT_EQ(Value(true).kind(), Kind::Boolean);
  EXPECT_EQ(Value("text").get<String>(), "text");
  EXPECT_EQ(Value(std::string("a\0b", 3)).get<String>().size(), 3u);
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).get<String>(), "");
  EXPECT_EQ(Value(Array()).kind(), Kind::Array);
  EXPECT_EQ(Value(Object()).kind(), Kind::Object);
  EXPECT_EQ(static_cast<int>(Kind::Invalid), 6);
}

// With operator<< the values alternate: the first becomes a pending key and the next becomes that
// key's value. "count", "name", "ok" and "list" therefore give four members. An Array's << just
// appends.
TEST(JsonvModel, StreamStyleAppendPairsKeysWithValues) {
  Object o;
  o << "count" << 3 << "name"
    << "x"
    << "ok" << true;
  Array list;
  list << 1 << "two";
  list.append(Object());
  o << "list" << list;
  EXPECT_EQ(o.size(), 4u);
  EXPECT_EQ(o.get<Number>("count"), 3);
  EXPECT_EQ(o.get<String>("name"), "x");
  EXPECT_TRUE(o.get<Boolean>("ok"));
  // Reading back through get<Array> shows the stored array kept all three elements, including the
  // empty Object added with append.
  const Array& stored = o.get<Array>("list");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.get<Number>(0), 1);
  EXPECT_EQ(stored.get<String>(1), "two");
  EXPECT_TRUE(stored.get<Object>(2).empty());
}

// import replaces a key whatever kind the old value had. It also discards a key left pending by
// <<, so the object ends with k, other and next (3 members) and no "pending".
TEST(JsonvModel, ImportReplacesAndClearsThePendingKey) {
  Object o;
  o.import("k", 1);
  o.import("k", "again");
  EXPECT_FALSE(o.has<Number>("k"));
  EXPECT_TRUE(o.has<String>("k"));

  o << "pending";
  o.import("other", false);  // drops the pending key
  o << "next" << 5;          // so "next" is a key again, not a value
  EXPECT_FALSE(o.has<String>("pending"));
  EXPECT_EQ(o.get<Number>("next"), 5);
  EXPECT_EQ(o.size(), 3u);
}

// Every store copies the whole tree. Changing inner to 2 and appending 3 to list afterwards leaves
// outer with one element holding "a": 1. Replacing "list" in a copied Object leaves the source
// untouched.
TEST(JsonvModel, StoringCopiesDeeply) {
  Object inner;
  inner.import("a", 1);
  Array list;
  list.append(inner);
  Object outer;
  outer.import("list", list);

  inner.import("a", 2);
  list.append(3);
  ASSERT_EQ(outer.get<Array>("list").size(), 1u);
  EXPECT_EQ(outer.json(), "{\n\t\"list\": [\n\t\t{\n\t\t\t\"a\": 1 \n\t\t} \n\t] \n} \n");

  Object copy = outer;
  copy.import("list", Array());
  EXPECT_EQ(outer.get<Array>("list").size(), 1u);

  Value moved(std::move(copy));
  Value target;
  target = std::move(moved);
  EXPECT_EQ(moved.kind(), Kind::Invalid);  // a moved-from value holds nothing
  EXPECT_TRUE(target.is<Object>());
}

// has<T> is true only when the key exists and its value has kind T. A null is not a Number, an
// Object is not an Array, and a missing key is false for every T.
TEST(JsonvModel, HasChecksKeyAndKind) {
  Object o;
  o << "n" << 1 << "s"
    << "x"
    << "b" << false << "a" << Array() << "o" << Object() << "z" << nullptr;
  EXPECT_TRUE(o.has<Number>("n"));
  EXPECT_TRUE(o.has<String>("s"));
  EXPECT_TRUE(o.has<Boolean>("b"));
  EXPECT_TRUE(o.has<Array>("a"));
  EXPECT_FALSE(o.has<String>("n"));
  EXPECT_FALSE(o.has<Array>("o"));
  EXPECT_FALSE(o.has<Number>("z"));
  EXPECT_FALSE(o.has<Number>("missing"));
}

// What a failed check writes: one line per failed check, in order.
std::string CheckLine(const std::string& expression, const std::string& file) {
  // The line number and " -> " follow this prefix. ExpectCheckLines checks those.
  return "[JSONV] expression '" + expression + "' failed at " + file + ":";
}

// Walks err one '\n'-ended line per expected prefix. After its prefix, each line must hold only
// digits followed by " -> ". For example, the tail "42 -> " is 6 bytes, its first non-digit is at
// 2 == 6 - 4, so it passes. No lines may remain after the last prefix.
void ExpectCheckLines(const std::string& err, const std::vector<std::string>& prefixes) {
  std::size_t start = 0;
  for (const std::string& prefix : prefixes) {
    ASSERT_LT(start, err.size()) << "missing line " << prefix << " in:\n" << err;
    const std::size_t end = err.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = err.substr(start, end - start);
    EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
    const std::string tail = line.substr(prefix.size());
    // More than 4 bytes means at least one digit stands before " -> ".
    ASSERT_GT(tail.size(), 4u) << line;
    EXPECT_EQ(tail.substr(tail.size() - 4), " -> ") << line;
    EXPECT_EQ(tail.find_first_not_of("0123456789"), tail.size() - 4) << line;
    start = end + 1;
  }
  EXPECT_EQ(start, err.size()) << "unexpected lines:\n" << err.substr(start);
}

struct FailedRead {
  const char* name;
  std::function<bool()> readsDefault;  // performs the read, true when it gave the default
  std::vector<std::string> lines;
};

// A failed read returns its kind's default (0, empty, false) and writes one line per failed check,
// in the order the checks ran. A wrong kind under an existing key writes two lines: the object's
// has<T> check, then the value's is<T> check. A bad index writes only the array's line. Streaming
// a number where a key is due writes the is<String> line and adds no member.
TEST(JsonvModel, FailedReadsWriteTheCheckAndGiveDefaults) {
  Object o;
  o << "n" << 1.5 << "s"
    << "x";
  Array list;
  list << 4 << Object();

  const FailedRead cases[] = {
      {"missing number", [&] { return o.get<Number>("none") == 0; }, {CheckLine("has<T>(key)", "object.cpp")}},
      {"missing string", [&] { return o.get<String>("none").empty(); }, {CheckLine("has<T>(key)", "object.cpp")}},
      {"missing boolean", [&] { return o.get<Boolean>("none") == false; }, {CheckLine("has<T>(key)", "object.cpp")}},
      {"missing array", [&] { return o.get<Array>("none").empty(); }, {CheckLine("has<T>(key)", "object.cpp")}},
      {"number read as string",
       [&] { return o.get<String>("n").empty(); },
       {CheckLine("has<T>(key)", "object.cpp"), CheckLine("is<String>()", "value.cpp")}},
      {"string read as number",
       [&] { return o.get<Number>("s") == 0; },
       {CheckLine("has<T>(key)", "object.cpp"), CheckLine("is<Number>()", "value.cpp")}},
      {"index past the end", [&] { return list.get<Object>(2).empty(); }, {CheckLine("i < size()", "array.cpp")}},
      {"number read as object", [&] { return list.get<Object>(0).empty(); }, {CheckLine("is<Object>()", "value.cpp")}},
      {"key that is not a string",
       [&] {
         Object target;
         target << 5;
         return target.empty();
       },
       {CheckLine("is<String>()", "value.cpp")}},
  };
  for (const FailedRead& c : cases) {
    SCOPED_TRACE(c.name);
    // Stderr is captured around only the read, so every captured line comes from that read.
    testing::internal::CaptureStderr();
    const bool gaveDefault = c.readsDefault();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gaveDefault);
    ExpectCheckLines(err, c.lines);
  }
}

// Reads that succeed, including a nested one through get<Array> and get<Object>, must leave stderr
// empty.
TEST(JsonvModel, SuccessfulReadsWriteNothing) {
  Object o;
  o << "n" << 2 << "list" << (Array() << Object());
  testing::internal::CaptureStderr();
  EXPECT_EQ(o.get<Number>("n"), 2);
  EXPECT_TRUE(o.get<Array>("list").get<Object>(0).empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
