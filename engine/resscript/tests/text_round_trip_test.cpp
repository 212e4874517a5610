/*
 * Checks the text writer. A built tree saved with SaveText, plain or enciphered, loads back to the
 * same dump and object count. A small tree is written to an exact layout.
 */
#include <gtest/gtest.h>

#include "resscript/tests/script_holder.h"
#include "resscript/tests/tree_dump.h"

namespace {

class TextRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(TextRoundTrip, WriteThenLoadGivesTheSameTree) {
  const int encipher = GetParam();
  restest::ScratchFolder folder;
  restest::LoadedScript built;
  // CreateScript(5) starts MaxID at 5, so new children take ids from 6 onward.
  built.script = built.mgr->CreateScript(5);
  IResObject* root = built.Root();
  root->SetString("CurVer", "1.0.0.3");
  IResObject* update = root->InsertChild(-1);
  update->SetName("Update", nullptr);
  for (int i = 0; i < 3; ++i) {
    IResObject* file = update->InsertChild(-1);
    file->SetName("FILE", "Patch");
    file->SetString("SRC", ("p-1.0.0." + std::to_string(i) + "-to-1.0.0." + std::to_string(i + 1) + "-a.zip").c_str());
    file->SetInt("CRC32", 1000 + i);
  }
  IResObject* prog = root->InsertChild(0);  // inserted before "Update"
  prog->SetName("gameprog", nullptr);
  prog->SetString("long", std::string(3000, 'v').c_str());  // beyond the classic line buffers
  // The dump is taken before saving, to compare with the reloaded tree.
  const std::string expected = restest::Dump(root);
  ASSERT_EQ(built.script->SaveText("out.txt", encipher), 1);

  restest::LoadedScript reloaded;
  // The load deciphers exactly when the save enciphered.
  reloaded.script = reloaded.mgr->LoadScriptFile("out.txt", 0, encipher);
  ASSERT_NE(reloaded.script, nullptr);
  EXPECT_EQ(restest::Dump(reloaded.Root()), expected);
  // Equal counts show that every written object was read back and registered.
  EXPECT_EQ(reloaded.script->GetObjectCount(), built.script->GetObjectCount());
}

INSTANTIATE_TEST_SUITE_P(Forms, TextRoundTrip, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
  return info.param ? std::string("Enciphered") : std::string("Plain");
});

TEST(TextWriter, WritesTheHeaderBlockIndentationAndCrLf) {
  restest::ScratchFolder folder;
  restest::LoadedScript built;
  built.script = built.mgr->CreateScript(0);
  built.Root()->SetString("a", "1");
  IResObject* outer = built.Root()->InsertChild(-1);
  outer->SetName("Outer", "T");
  IResObject* inner = outer->InsertChild(-1);
  inner->SetName("Inner", nullptr);
  inner->SetString("k", "v");
  ASSERT_EQ(built.script->SaveText("out.txt", 0), 1);
  // The banner comes first, then MaxID and the root's members. A blank line precedes each header,
  // with one tab per level of nesting and CRLF after every line.
  EXPECT_EQ(restest::ReadFile("out.txt"),
            "///////////////////////////////\r\n// *******    *******\r\n//\r\n//  2048\r\n"
            "///////////////////////////////\r\n\r\n"
            "MaxID = 2\r\na = 1\r\n"
            "\r\nObject Outer:T = 1\r\n{\r\n"
            "\r\n\tObject Inner = 2\r\n\t{\r\n\t\tk = v\r\n\t}\r\n"
            "}\r\n");
}

TEST(TextWriter, UnwritableTargetReturnsZero) {
  restest::ScratchFolder folder;
  restest::LoadedScript built;
  built.script = built.mgr->CreateScript(0);
  // A missing folder makes the open fail, so SaveText returns 0.
  EXPECT_EQ(built.script->SaveText("no-such-folder/out.txt", 0), 0);
}

}  // namespace
