/*
 * Checks how script text becomes an object tree. A table of small texts must each either load to
 * an expected dump or fail. Further tests cover heavy macro use, ignored ids, the reported line of
 * a malformed line, and a missing file. Each text is written to script.txt in a scratch folder and
 * loaded through the manager.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "resscript/res_decoder.h"
#include "resscript/res_script.h"
#include "resscript/tests/script_holder.h"
#include "resscript/tests/tree_dump.h"

using restest::Dump;
using restest::LoadedScript;

namespace {

struct DecoderCase {
  const char* what;
  const char* text;
  const char* tree;  // nullptr: the load must fail
};

// A header without an id takes the next free id after MaxID, and explicit ids do not raise MaxID.
// An extra { after a block reuses the last header's name and type with a fresh id. A macro is
// replaced again until its name no longer occurs, so a self-referencing macro fails only on a line
// that uses it.
const DecoderCase kCases[] = {
    {"only blanks and comments", "\r\n  // note\n\t\n// x = 1\r\n", "Root#0{MaxID=0}"},
    {"trailing semicolon dropped, inner kept", "x = 5;\ny = a;b\n", "Root#0{MaxID=0,x=5,y=a;b}"},
    {"further = belong to the value", "a = b = c\n", "Root#0{MaxID=0,a=b = c}"},
    {"member replaced case-insensitively", "k = 1\nK = 2\n", "Root#0{MaxID=0,k=2}"},
    {"header with type and id", "Object Item:Weapon = 7\n{\n  dmg = 3\n}\n", "Root#0{MaxID=0}[Item:Weapon#7{dmg=3}]"},
    {"Objective inside a block is a header", "Object a = 2\n{\nObjective = 1\n{\n}\n}\n",
     "Root#0{MaxID=0}[a#2{}[ive#1{}]]"},
    {"header without id takes MaxID + 1", "Object a\n{\n}\nObject b = 9\n{\n}\nObject c\n{\n}\n",
     "Root#0{MaxID=2}[a#1{} b#9{} c#2{}]"},
    {"MaxID member before headers", "MaxID = 57\nObject a\n{\n}\n", "Root#0{MaxID=58}[a#58{}]"},
    {"two { after one header", "Object a:T = 4\n{\n}\n{\n}\n", "Root#0{MaxID=1}[a:T#4{} a:T#1{}]"},
    {"nested { after one header", "Object a = 3\n{\n{\n}\n}\n", "Root#0{MaxID=1}[a#3{}[a#1{}]]"},
    {"explicit id above MaxID is skipped", "Object a = 1\n{\n}\nObject b\n{\n}\n", "Root#0{MaxID=2}[a#1{} b#2{}]"},
    {"macros with a comment", "#define SIZE 16 // the size\nw = SIZE\n", "Root#0{MaxID=0,w=16}"},
    {"macro with tab separator", "#define\tA\t1\nv = A+A\n", "Root#0{MaxID=0,v=1+1}"},
    {"macro in a header", "#define ID 12\nObject n = ID\n{\n}\n", "Root#0{MaxID=0}[n#12{}]"},
    {"macro line without separator fails", "#define ALONE\n", nullptr},
    {"self-referencing macro fails", "#define A AA\nx = A\n", nullptr},
    {"a self-referencing macro the line does not use", "#define A AA\nx = 1\n", "Root#0{MaxID=0,x=1}"},
    {"a replacement forms a new occurrence before it", "#define ab b\nx = aab\n", "Root#0{MaxID=0,x=b}"},
    {"text without = is malformed", "Object a\n{\njust words\n}\n", nullptr},
    {"{ after text is no block", "x {\n", nullptr},
    {"leading = decides nothing", "= 5\n", nullptr},
    {"lone = is blank", "  =  \n", "Root#0{MaxID=0}"},
    {"unbalanced } at top level", "}\nx = 1\n", "Root#0{MaxID=0,x=1}"},
    {"CR only line ends", "a = 1\rb = 2\r", "Root#0{MaxID=0,a=1,b=2}"},
};

class DecoderTable : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(DecoderTable, LoadsTheExpectedTree) {
  restest::ScratchFolder folder;
  LoadedScript loaded;
  restest::LoadText(&loaded, GetParam().text);
  if (!GetParam().tree) {
    EXPECT_EQ(loaded.script, nullptr) << GetParam().what;
    return;
  }
  ASSERT_NE(loaded.script, nullptr) << GetParam().what;
  EXPECT_EQ(Dump(loaded.Root()), GetParam().tree) << GetParam().what;
}

// Builds a test name from the description: each run of non-alphanumeric characters becomes one
// underscore, with none at the start or end, so "only blanks and comments" becomes
// only_blanks_and_comments.
std::string CaseName(const ::testing::TestParamInfo<DecoderCase>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)))
      name += *c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DecoderTable, ::testing::ValuesIn(kCases), CaseName);

// A real script may use one macro many times in a line: only a macro that
// would be replaced for ever makes the line malformed.
TEST(Decoder, ALineUsingOneMacroHundredsOfTimesLoads) {
  restest::ScratchFolder folder;
  LoadedScript loaded;
  restest::LoadText(&loaded, "#define V 7\nx = " + std::string(3000, 'V') + "\n");
  ASSERT_NE(loaded.script, nullptr);
  EXPECT_EQ(Dump(loaded.Root()), "Root#0{MaxID=0,x=" + std::string(3000, '7') + "}");
}

TEST(Decoder, IgnoreIdsGivesEveryObjectAFreshId) {
  restest::ScratchFolder folder;
  LoadedScript loaded;
  // The last argument ignores written ids: 40 and 41 become 1 and 2, and MaxID follows them; the
  // count of 3 includes the root.
  restest::LoadText(&loaded, "Object a = 40\n{\n}\nObject b = 41\n{\n}\n", 1);
  ASSERT_NE(loaded.script, nullptr);
  EXPECT_EQ(Dump(loaded.Root()), "Root#0{MaxID=2}[a#1{} b#2{}]");
  EXPECT_EQ(loaded.script->GetObjectCount(), 3);
}

TEST(Decoder, ReportsTheLineNumberOfAMalformedLine) {
  auto* script = new CResScript();
  const std::string text = "a = 1\r\n\r\n// c\r\nObject x\r\n{\r\nbroken\r\n}\r\n";
  ResDecodeError error;
  CResDecoder decoder(script);
  EXPECT_FALSE(decoder.LoadText(text.data(), text.data() + text.size(), false, &error));
  EXPECT_EQ(error.line, 6);
  EXPECT_EQ(script->GetRoot(), nullptr);  // the partial tree is gone
  script->Release();
}

TEST(Decoder, MissingFileYieldsNoScript) {
  restest::ScratchFolder folder;
  LoadedScript loaded;
  loaded.script = loaded.mgr->LoadScriptFile("absent.txt", 0, 0);
  EXPECT_EQ(loaded.script, nullptr);
}

}  // namespace
