/*
 * Checks object text. ExtractObjectText rebuilds one object's header, block and members from the
 * loaded source. ParseObjectText builds an object that belongs to no script.
 */
#include <gtest/gtest.h>

#include <string>

#include "resscript/tests/script_holder.h"
#include "resscript/tests/tree_dump.h"

namespace {

const char kSource[] =
    "#define N 5\n"
    "Object a = 1\n"
    "{\n"
    "  x = N\n"
    "  // skipped\n"
    "  Object b:T = 12\n"
    "  {\n"
    "    y = 2\n"
    "  }\n"
    "}\n"
    "Object c = 2\n"
    "{\n"
    "}\n";

TEST(ObjectText, ExtractsOneObjectFromTheSource) {
  restest::ScratchFolder folder;
  restest::LoadedScript loaded;
  restest::LoadText(&loaded, kSource);
  ASSERT_NE(loaded.script, nullptr);
  char out[512];
  ASSERT_EQ(loaded.script->ExtractObjectText(12, out), 1);
  // Indentation and comments are dropped, and only the object's own members appear.
  EXPECT_STREQ(out, "Object b:T = 12\n{\ny = 2\n}\n");
  // A nested header ends the capture of its parent.
  ASSERT_EQ(loaded.script->ExtractObjectText(1, out), 1);
  // The macro is expanded in the extracted text.
  EXPECT_STREQ(out, "Object a = 1\n{\nx = 5\n}\n");
  EXPECT_EQ(loaded.script->ExtractObjectText(77, out), 0);
  // An unknown id returns 0 and leaves an empty string.
  EXPECT_STREQ(out, "");
}

TEST(ObjectText, ParsesAFreeStandingObject) {
  restest::ScratchFolder folder;
  restest::LoadedScript loaded;
  loaded.script = loaded.mgr->CreateScript(0);
  IResObject* object = loaded.script->ParseObjectText("Object b:T = 12\r\n{\r\ny = 2;\r\nz = a=b\r\n}\r\n");
  ASSERT_NE(object, nullptr);
  // The trailing semicolon is dropped and the second = stays in the value.
  EXPECT_EQ(restest::Dump(object), "b:T#12{y=2,z=a=b}");
  EXPECT_EQ(object->GetScript(), nullptr);
  EXPECT_EQ(loaded.script->GetObjectCount(), 1);
  object->Release();
  // A header without a block yields no object.
  EXPECT_EQ(loaded.script->ParseObjectText("Object q = 1\nx = 1\n"), nullptr);
}

}  // namespace
