/*
 * Checks the compiled form. A loaded script plus struct definitions is written by SaveCompiled and
 * compared byte for byte with a hand-made hex file. PackRecordData packs bit fields into record
 * bytes. A record too large for the data area makes the save fail.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "resscript/res_compiled_writer.h"
#include "resscript/res_object.h"
#include "resscript/tests/script_holder.h"
#include "tests/support/test_paths.h"

namespace {

// Turns a hex listing into bytes: blank lines and lines starting with # are skipped, and every
// other whitespace-separated word is one byte read in base 16.
std::string FromHexFile(const std::string& path) {
  std::istringstream lines(restest::ReadFile(path));
  std::string bytes;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes += static_cast<char>(std::stoi(word, nullptr, 16));
  }
  return bytes;
}

std::string DataPath(const char* name) {
  return tessaria::test::SourcePath(std::string("engine/resscript/tests/data/") + name);
}

TEST(CompiledForm, MatchesTheHandMadeFileByteForByte) {
  const std::string expected = FromHexFile(DataPath("compiled_expected.hex"));
  ASSERT_EQ(expected.size(), 86u);
  restest::ScratchFolder folder;
  restest::WriteFile("input.txt", restest::ReadFile(DataPath("compiled_input.txt")));
  restest::LoadedScript loaded;
  loaded.script = loaded.mgr->LoadScriptFile("input.txt", 0, 0);
  ASSERT_NE(loaded.script, nullptr);
  ASSERT_EQ(loaded.script->LoadStructDefs(DataPath("compiled_structs.txt").c_str()), 1);
  ASSERT_EQ(loaded.script->SaveCompiled(nullptr), 1);  // input.rcf beside the source
  EXPECT_EQ(restest::ReadFile("input.rcf"), expected);
}

TEST(CompiledForm, ValueTooLargeForItsBitsKeepsItsPlaceAsZeros) {
  resscript::StructDef def;
  def.fields = {{"a", resscript::FieldType::Byte, 2, false}, {"b", resscript::FieldType::Byte, 3, false}};
  CResObject object(nullptr, "o", "t", 1, 0);
  object.SetString("a", "7");
  object.SetString("b", "5");
  std::vector<uint8_t> data;
  ASSERT_TRUE(resscript::PackRecordData(&object, def, &data));
  // a takes bits 0 and 1, and 7 does not fit two bits, so they stay zero. b takes bits 2 to 4, and
  // 5 shifted left by 2 is 0x14, so five bits fill one byte.
  EXPECT_EQ(data, std::vector<uint8_t>{0x14});
}

TEST(CompiledForm, RecordBeyondTheDataAreaFailsWithoutAFile) {
  restest::ScratchFolder folder;
  restest::WriteFile("s.txt", "Object o:big = 1\n{\ntext = " + std::string(9000, 'x') + "\n}\n");
  restest::WriteFile("defs.txt", "struct big = 1\ndim string text\n");
  restest::LoadedScript loaded;
  loaded.script = loaded.mgr->LoadScriptFile("s.txt", 0, 0);
  ASSERT_NE(loaded.script, nullptr);
  ASSERT_EQ(loaded.script->LoadStructDefs("defs.txt"), 1);
  EXPECT_EQ(loaded.script->SaveCompiled("out.rcf"), 0);
  // ReadFile gives an empty string for a file that cannot be opened, which is the case this checks
  // for.
  EXPECT_EQ(restest::ReadFile("out.rcf"), "");
}

}  // namespace
