// The reader's rules, one table row per rule.
#include <gtest/gtest.h>

#include <string>

#include "json/jsonv.h"

namespace {

using jsonv::Object;
using jsonv::String;

// The text form on one line: tabs and line feeds dropped, the space before a
// closing bracket dropped. Enough to compare structure; the exact bytes of
// the text form are checked in text_test.cpp.
std::string Flat(const Object& o) {
  // Example: "{\n\t\"a\": 1 \n} \n" loses its tabs and line feeds, and the space before '}' is
  // popped. That gives {"a": 1}, once the trailing space is removed below. The ": " after a key
  // and the "," between members stay.
  std::string flat;
  for (const char c : o.json()) {
    if (c == '\n' || c == '\t') continue;
    if ((c == ']' || c == '}') && !flat.empty() && flat.back() == ' ') flat.pop_back();
    flat += c;
  }
  // Drops the space the text form writes after the outermost closing brace.
  if (!flat.empty() && flat.back() == ' ') flat.pop_back();
  return flat;
}

struct ParseCase {
  const char* name;
  std::string text;
  bool ok;
  const char* flat;  // the object afterwards (what was read before a failure)
};

TEST(JsonvParse, Rules) {
  const ParseCase cases[] = {
      {"two commas read a null between", R"({"a":[1,,2]})", true, R"({"a": [1,null,2]})"},
      {"leading comma reads a null", R"({"a":[,1]})", true, R"({"a": [null,1]})"},
      {"missing member value is null", R"({"a":,"b":2})", true, R"({"a": null,"b": 2})"},
      {"trailing comma in object", R"({"a":1,})", true, R"({"a": 1})"},
      {"trailing comma in array", R"({"a":[1,]})", true, R"({"a": [1]})"},
      {"comma alone in object", R"({,})", false, R"({})"},
      {"apostrophe keys and strings", R"({'k':'v','q':'say "hi"'})", true, R"({"k": "v","q": "say \"hi\""})"},
      {"mixed quotes", R"({"k":'v'})", true, R"({"k": "v"})"},
      {"comments between tokens",
       "// head\n{ // open\n\"a\" // key\r\n : // colon\n 1 // value\n , // comma\n } // end", true, R"({"a": 1})"},
      {"comment inside a token", "{\"a\": tr// split\nue}", true, R"({"a": true})"},
      {"comment before a number", "{\"a\": // c\n -2}", true, R"({"a": -2})"},
      {"comment before trailing brace", "{\"a\":1, // c\n}", true, R"({"a": 1})"},
      {"block comment", R"({/* c */"a":1})", false, R"({})"},
      {"single slash", R"({"a":1 / })", false, R"({"a": 1})"},
      {"duplicate key replaces", R"({"a":1,"a":[true]})", true, R"({"a": [true]})"},
      {"text after the object is ignored", R"({"a":1} {"b":2} garbage)", true, R"({"a": 1})"},
      {"leading white space", " \t\r\n\v\f{}", true, R"({})"},
      {"empty object with space", "{ }", true, R"({})"},
      {"nested", R"({"o":{"a":[{"b":null},[],{}],"t":false}})", true,
       R"({"o": {"a": [{"b": null},[],{}],"t": false}})"},
      {"numbers", R"({"a":+1,"b":-0.5e1,"c":.5,"d":1.,"e":2E+2,"f":-0})", true,
       R"({"a": 1,"b": -5,"c": 0.5,"d": 1,"e": 200,"f": -0})"},
      {"exponent without digits", R"({"a":1e})", false, R"({})"},
      {"sign alone", R"({"a":-})", false, R"({})"},
      {"unquoted key", R"({a:1})", false, R"({})"},
      {"top level array", R"([1,2])", false, R"({})"},
      {"missing closing brace keeps what was read", R"({"a":1,"b":[2)", false, R"({"a": 1})"},
      {"missing colon", R"({"a" 1})", false, R"({})"},
      {"unreadable array element", R"({"a":[1,x]})", false, R"({})"},
      // A member whose value cannot be read is dropped and ends the members.
      {"unreadable member value", R"({"a":})", true, R"({})"},
      {"unreadable later member value", R"({"a":1,"b":})", true, R"({"a": 1})"},
      {"misspelt literal", R"({"a":nul})", false, R"({})"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Object for each row, so no member or pending key from an earlier row can show up in
    // Flat.
    Object o;
    EXPECT_EQ(o.parse(c.text), c.ok);
    EXPECT_EQ(Flat(o), c.flat);
  }
}

struct StringCase {
  const char* name;
  std::string text;
  std::string bytes;
};

TEST(JsonvParse, StringEscapes) {
  const StringCase cases[] = {
      {"simple escapes", R"({"s":"\\ \/ \b \f \n \r \t"})", "\\ / \b \f \n \r \t"},
      {"unknown escape keeps its backslash", R"({"s":"\q\'"})", "\\q\\'"},
      {"own quote in apostrophes", R"({"s":'it\'s \"'})", "it's \\\""},
      {"u escape of a latin letter", R"({"s":"\u00e9"})", "\xE9"},
      {"u escape keeps the low 8 bits", R"({"s":"\u4e2d"})", "\x2D"},
      {"u escape upper case", R"({"s":"\u00C9x"})", "\xC9x"},
      {"u escape reads four digits at most", R"({"s":"\u00411"})", "A1"},
      {"short u escape", R"({"s":"\u41"})", "A"},
      {"u escape without digits", R"({"s":"\uzz"})", "zz"},
      {"u escape of zero", R"({"s":"a\u0000b"})", std::string("a\0b", 3)},
      {"raw bytes pass through", "{\"s\":\"\xE4\xB8\xAD\x01\x7F\xFF\"}", "\xE4\xB8\xAD\x01\x7F\xFF"},
      {"key escapes", R"({"\u0041\n":"v"})", "v"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.name);
    Object o;
    ASSERT_TRUE(o.parse(c.text));
    ASSERT_EQ(o.size(), 1u);
    const auto& member = *o.members().begin();
    if (member.first == "s") {
      EXPECT_EQ(member.second.get<String>(), c.bytes);
    } else {
      EXPECT_EQ(member.first, "A\n");
      EXPECT_EQ(member.second.get<String>(), c.bytes);
    }
  }
}

TEST(JsonvParse, ParseReplacesEarlierContent) {
  Object o;
  o << "old" << 1;
  // A successful parse discards the members that were there before, so only "new" remains.
  ASSERT_TRUE(o.parse(R"({"new":2})"));
  EXPECT_EQ(Flat(o), R"({"new": 2})");
  o << "k";  // a pending key from before does not survive a parse
  ASSERT_TRUE(o.parse("{}"));
  o << "a" << 1;
  EXPECT_EQ(Flat(o), R"({"a": 1})");

  // The text may be a member of the object that is read into.
  o.import("inner", R"({"b":[2]})");
  // The string being read is the value of a member of o, and parse replaces o's content. The
  // result must still be exactly the parsed text: "inner" is gone and b holds [2].
  ASSERT_TRUE(o.parse(o.get<String>("inner")));
  EXPECT_EQ(Flat(o), R"({"b": [2]})");
}

}  // namespace
