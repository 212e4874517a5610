// Text from the network must never crash the reader: deep nesting, truncated
// text, numbers out of range, stray bytes. These run under the sanitizers in
// the native tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "json/jsonv.h"

namespace {

using jsonv::Number;
using jsonv::Object;

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The outermost object plus `arrays` nested arrays.
std::string NestedArrays(int arrays) { return "{\"a\":" + Repeat("[", arrays) + Repeat("]", arrays) + "}"; }

struct HostileCase {
  const char* name;
  std::string text;
  bool ok;
};

TEST(JsonvHostileInput, FailsCleanly) {
  const HostileCase cases[] = {
      {"nesting at the limit", NestedArrays(511), true},
      {"nesting one past the limit", NestedArrays(512), false},
      {"deep arrays, never closed", "{\"a\":" + Repeat("[", 200000), false},
      {"deep objects, never closed", Repeat("{\"a\":", 200000), false},
      {"deep objects, closed", Repeat("{\"a\":", 100000) + "1" + Repeat("}", 100000), false},
      {"deep apostrophe keys", Repeat("{'':[", 100000), false},
      {"number past the largest double", R"({"a":1e999})", false},
      {"negative number past the largest double", R"({"a":-1e999})", false},
      {"long mantissa past the largest double", "{\"a\":1" + std::string(400, '0') + "}", false},
      {"huge exponent", R"({"a":1e99999999999999999999999999})", false},
      {"huge negative exponent", R"({"a":1e-99999999999999999999999999})", true},
      {"a million digits", "{\"a\":" + std::string(1000000, '7') + "}", false},
      {"a million fraction digits", "{\"a\":0." + std::string(1000000, '3') + "}", true},
      {"unterminated string", R"({"a":"abc)", false},
      {"backslash at the end", "{\"a\":\"\\", false},
      {"u escape at the end", "{\"a\":\"\\u", false},
      {"comment to the end", "{\"a\":1 // no line feed", false},
      {"slash at the end", "{\"a\":1 /", false},
      {"empty text", "", false},
      {"white space only", " \n\t ", false},
      {"NUL instead of a value", std::string("{\"a\":\0}", 7), false},
      {"NUL in a key", std::string("{\"a\0b\":1}", 9), true},
      {"stray high bytes", "{\xFF\xFE}", false},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF{}", false},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Object o;
    EXPECT_EQ(o.parse(c.text), c.ok);
  }
}

TEST(JsonvHostileInput, TinyNumbersReadAsZero) {
  Object o;
  ASSERT_TRUE(o.parse(R"({"a":1e-999,"b":-1e-400,"c":0.)" + std::string(400, '0') + "1}"));
  EXPECT_EQ(o.get<Number>("a"), 0);
  EXPECT_EQ(o.json(), "{\n\t\"a\": 0,\n\t\"b\": -0,\n\t\"c\": 0 \n} \n");
}

// Every cut of a document that uses every feature of the reader fails, keeps
// exactly the members whose values were complete before the cut, and does not
// crash.
TEST(JsonvHostileInput, EveryTruncationFails) {
  const std::string document =
      "// saved by the launcher\n"
      "{ 'name': 'Tess\\'aria', \"list\": [1, -2.5e-3, , true, false, null, [], {}, ],\n"
      "  \"nested\": {\"k\": \"\\u00e9\\u4e2d\\n\\\\\\/\", // comment\n \"deep\": [[[{\"x\": 1e21}]]]},\n"
      "  \"last\": \"}\" , }";
  Object full;
  ASSERT_TRUE(full.parse(document));
  ASSERT_EQ(full.size(), 4u);
  // Each member and the text its value ends with: complete once the cut
  // keeps that text.
  const struct {
    const char* key;
    const char* valueEnd;
  } members[] = {{"name", "aria'"}, {"list", "{}, ]"}, {"nested", "1e21}]]]}"}, {"last", "\"}\""}};
  for (std::size_t cut = 0; cut < document.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Object expected;
    for (const auto& member : members) {
      const std::size_t end = document.find(member.valueEnd) + std::strlen(member.valueEnd);
      if (end <= cut) expected.import(member.key, full.members().at(member.key));
    }
    Object o;
    EXPECT_FALSE(o.parse(document.substr(0, cut)));
    EXPECT_EQ(o.json(), expected.json());
  }
}

// Random bytes, and random mutations of a valid document: whatever parses
// must have a stable text form.
TEST(JsonvHostileInput, StrayBytes) {
  const std::string seed = R"({"a":[1,'x',{"b":null}],"c":"\u0041\n"})";
  std::mt19937 random(20261213);
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (round % 2 == 0) {
      const int length = std::uniform_int_distribution<int>(0, 40)(random);
      text += '{';
      for (int i = 0; i < length; ++i) text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    } else {
      text = seed;
      const int edits = std::uniform_int_distribution<int>(1, 3)(random);
      for (int i = 0; i < edits; ++i) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
        text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
      }
    }
    Object o;
    if (!o.parse(text)) continue;
    ++parsed;
    const std::string once = o.json();
    Object again;
    ASSERT_TRUE(again.parse(once)) << once;
    ASSERT_EQ(again.json(), once);
  }
  EXPECT_GT(parsed, 100);  // the mutations keep many documents readable
}

}  // namespace
