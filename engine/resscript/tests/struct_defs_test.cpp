/*
 * Checks the struct definition parser on keywords and types in any case, bit fields, fixed and
 * open arrays, strings and the one-byte struct number. It also checks the size helpers and the
 * line reported for a bad line. The last test shows how LoadStructDefs keeps the later of two
 * structs whose names differ only in case.
 */
#include <gtest/gtest.h>

#include "resscript/res_script.h"
#include "resscript/tests/script_holder.h"
#include "resscript/struct_defs.h"

namespace {

using resscript::FieldType;

TEST(StructDefs, ParsesStructsFieldsAndSizes) {
  StructDefMap defs;
  resscript::StructDefError error;
  ASSERT_TRUE(
      resscript::ParseStructDefs("dim int orphan\n"  // before any struct: dropped
                                 "STRUCT Monster = 260\n"
                                 "  DIM Int hp\n"
                                 "  dim byte lv:3\n"
                                 "  dim char tag[4]\n"
                                 "  dim word list[]\n"
                                 "  dim string name\n"
                                 "  dim dword wide:32\n"
                                 "  // other lines are ignored\n",
                                 &defs, &error));
  ASSERT_EQ(defs.count("monster"), 1u);
  const resscript::StructDef& def = defs["monster"];
  EXPECT_EQ(def.name, "Monster");
  // 260 mod 256 is 4.
  EXPECT_EQ(def.number, 4);  // stored as one byte
  ASSERT_EQ(def.fields.size(), 6u);
  EXPECT_EQ(def.fields[0].type, FieldType::Int);
  // A plain int field takes its natural width of 32 bits.
  EXPECT_EQ(def.fields[0].size, 32);
  EXPECT_EQ(def.fields[1].size, 3);
  EXPECT_TRUE(def.fields[2].isArray);
  EXPECT_EQ(def.fields[2].size, 4);
  // An empty [] gives a variable array of size 0.
  EXPECT_EQ(def.fields[3].size, 0);
  EXPECT_TRUE(def.fields[3].isArray);
  EXPECT_EQ(def.fields[4].name, "name");
  EXPECT_TRUE(def.fields[4].isArray);
  // 67 bits round up to 9 bytes.
  EXPECT_EQ(resscript::BitFieldBytes(def), 9);  // 32 + 3 + 32 bits
  // Only char tag[4] counts, 4 elements of one byte each; the open array and the string add
  // nothing.
  EXPECT_EQ(resscript::ArrayBytes(def), 4);
}

TEST(StructDefs, BadLinesFailWithTheirLineNumber) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"struct a = 1\ndim long x\n", 2},
      {"struct a = 1\n\ndim byte x:9\n", 3},
  };
  for (const auto& c : cases) {
    StructDefMap defs;
    resscript::StructDefError error;
    EXPECT_FALSE(resscript::ParseStructDefs(c.text, &defs, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(defs.count("a"), 1u);  // structs read before stay defined
  }
}

TEST(StructDefs, LaterStructReplacesEarlierAndMissingFileFails) {
  restest::ScratchFolder folder;
  restest::WriteFile("d.txt", "struct A = 1\ndim int x\nstruct a = 2\ndim byte y:3\n");
  restest::LoadedScript loaded;
  loaded.script = loaded.mgr->CreateScript(0);
  EXPECT_EQ(loaded.script->LoadStructDefs("d.txt"), 1);
  EXPECT_EQ(loaded.script->LoadStructDefs("missing.txt"), 0);
  // Names differ only in case: the later definition is the one kept, and
  // the failed load left it as it was.
  const StructDefMap& defs = static_cast<CResScript*>(loaded.script)->StructDefs();
  ASSERT_EQ(defs.size(), 1u);
  const resscript::StructDef& def = defs.at("a");
  EXPECT_EQ(def.name, "a");
  EXPECT_EQ(def.number, 2);
  ASSERT_EQ(def.fields.size(), 1u);
  EXPECT_EQ(def.fields[0].name, "y");
  EXPECT_EQ(def.fields[0].size, 3);
}

}  // namespace
