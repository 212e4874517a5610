// The exact bytes of the text form.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "json/jsonv.h"

namespace {

using jsonv::Array;
using jsonv::Object;
using jsonv::Value;

// Wraps the value under key "v", so every result reads "{\n\t\"v\": " + text + " \n} \n".
std::string OneMember(const Value& value) {
  Object o;
  o.import("v", value);
  return o.json();
}

TEST(JsonvText, EmptyContainers) {
  // An empty container is still written on two lines: its open bracket, a line feed, then the
  // close bracket followed by " \n".
  EXPECT_EQ(Object().json(), "{\n} \n");
  EXPECT_EQ(Array().json(), "[\n] \n");
  Object o;
  o << "a" << Array() << "o" << Object();
  EXPECT_EQ(o.json(), "{\n\t\"a\": [\n\t],\n\t\"o\": {\n\t} \n} \n");
}

// Members are separated by ",\n". The last member gets " \n" instead of a comma.
TEST(JsonvText, ObjectMembersEndInCommaButTheLast) {
  Object o;
  o << "a" << 1 << "b"
    << "x";
  EXPECT_EQ(o.json(), "{\n\t\"a\": 1,\n\t\"b\": \"x\" \n} \n");
}

TEST(JsonvText, ArrayOfEveryKind) {
  Array a;
  // A default (Invalid) Value is written as null, just like nullptr.
  a << 1 << "s" << true << false << nullptr << Value();
  EXPECT_EQ(a.json(), "[\n\t1,\n\t\"s\",\n\ttrue,\n\tfalse,\n\tnull,\n\tnull \n] \n");
}

// Each nesting level adds one tab. A closing bracket sits at its parent's indentation, followed by
// "," if a sibling follows, else " \n".
TEST(JsonvText, NestedValuesIndentByDepth) {
  Object b;
  b << "b" << Object();
  Array a;
  a << b << Array();
  Object c;
  c << "d" << (Array() << 1);
  Object o;
  o << "a" << a << "c" << c;
  EXPECT_EQ(o.json(),
            "{\n"
            "\t\"a\": [\n"
            "\t\t{\n"
            "\t\t\t\"b\": {\n"
            "\t\t\t} \n"
            "\t\t},\n"
            "\t\t[\n"
            "\t\t] \n"
            "\t],\n"
            "\t\"c\": {\n"
            "\t\t\"d\": [\n"
            "\t\t\t1 \n"
            "\t\t] \n"
            "\t} \n"
            "} \n");
}

// Keys are ordered by unsigned byte value: "" < "B" (0x42) < "a" (0x61) < "ab" < "\x80". So the
// high byte sorts last, not first.
TEST(JsonvText, KeysInByteOrder) {
  Object o;
  o << "a" << 1 << "\x80" << 2 << "ab" << 3 << "B" << 4;
  o.import("", 5);  // the empty key is written like any other
  EXPECT_EQ(o.json(), "{\n\t\"\": 5,\n\t\"B\": 4,\n\t\"a\": 1,\n\t\"ab\": 3,\n\t\"\x80\": 2 \n} \n");
}

TEST(JsonvText, Escapes) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  EXPECT_EQ(OneMember(controls),
            "{\n\t\"v\": \""
            "\\u0000\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\b\\t\\n\\u000b\\f\\r\\u000e\\u000f"
            "\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018\\u0019\\u001a\\u001b\\u001c\\u001d"
            "\\u001e\\u001f\" \n} \n");
  EXPECT_EQ(OneMember("\"\\/' \x7F\x80\xE4\xB8\xAD\xFF"),
            "{\n\t\"v\": \"\\\"\\\\\\/' \x7F\x80\xE4\xB8\xAD\xFF\" \n} \n");
  Object key;
  key.import("k\"\\/\n", true);
  EXPECT_EQ(key.json(), "{\n\t\"k\\\"\\\\\\/\\n\": true \n} \n");
}

struct NumberCase {
  double number;
  const char* text;
};

// Numbers print like printf %.16g. That is why 0.30000000000000004 becomes "0.3", and 2^53+1
// prints as 9007199254740992, because the cast to double already rounded it. Infinities and NaN
// become null.
TEST(JsonvText, NumbersAsPercentSixteenG) {
  const NumberCase cases[] = {
      {70000, "70000"},
      {0.1, "0.1"},
      {1e21, "1e+21"},
      {-0.0, "-0"},
      {0, "0"},
      {-12, "-12"},
      {1e-7, "1e-07"},
      {0.000123, "0.000123"},
      {1.0 / 3, "0.3333333333333333"},
      {0.30000000000000004, "0.3"},
      {123456.78901234567, "123456.7890123457"},
      {1e15, "1000000000000000"},
      {1234567890123456.0, "1234567890123456"},
      {1e16, "1e+16"},
      {123456789012345678.0, "1.234567890123457e+17"},
      {static_cast<double>(INT64_C(9007199254740993)), "9007199254740992"},
      {1e100, "1e+100"},
      {-2.5e-300, "-2.5e-300"},
      {std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324"},
      // Sixteen digits would round these up past the largest double, which
      // cannot be read back: they are rounded toward zero instead.
      {std::numeric_limits<double>::max(), "1.797693134862315e+308"},
      {-std::numeric_limits<double>::max(), "-1.797693134862315e+308"},
      // No JSON form: written as null.
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OneMember(c.number), std::string("{\n\t\"v\": ") + c.text + " \n} \n");
  }
  // Passing an int goes through the integer constructor and must print without a decimal point or
  // exponent.
  EXPECT_EQ(OneMember(70000), "{\n\t\"v\": 70000 \n} \n");  // an integer
}

// The host program may switch the C locale (MFC does); the text form keeps
// "." as its decimal point and the reader keeps reading it.
TEST(JsonvText, DecimalPointIgnoresTheLocale) {
  // Several spellings are tried because installed locale names vary by system. The first one whose
  // decimal point is ',' is used.
  const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252", "German", "deu"};
  // setlocale's returned string may be overwritten by the next setlocale call, so it is copied
  // before switching.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : names) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) {
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // Both the write and the read happen while the comma locale is active. The previous locale is
  // restored before any check, so later tests run under it whatever these checks report.
  const std::string text = OneMember(2.5);
  Object read;
  const bool parsed = read.parse(R"({"v":0.25})");
  const double value = read.get<jsonv::Number>("v");
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(text, "{\n\t\"v\": 2.5 \n} \n") << chosen;
  EXPECT_TRUE(parsed);
  EXPECT_EQ(value, 0.25);
}

}  // namespace
