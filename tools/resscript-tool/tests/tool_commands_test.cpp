/*
 * Drives RunResScriptTool end to end on files in a scratch folder. It checks exit codes (0
 * success, 1 failure, 2 usage), the printed tree, the error messages, and the bytes of the
 * enciphered and compiled files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/scratch_folder.h"
#include "tools/resscript-tool/script_file.h"
#include "tools/resscript-tool/tool_commands.h"

namespace {

namespace fs = std::filesystem;

class Tool : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_.Path(name); }
  // Both captured streams are cleared first, so each check sees only the output of this run.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunResScriptTool(args, out_, err_);
  }
  tessaria::test::ScratchFolder folder_{tessaria::test::ScratchFolder::Current::Keep, "tessaria-tool"};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(Tool, PrintsTheTree) {
  WriteBytes(Path("s.txt"),
             "CurVer = 1.0.0.2\nObject Update = 1\n{\n  Object FILE = 2\n  {\n    SRC = a.zip\n  }\n}\n");
  EXPECT_EQ(Run({"print", Path("s.txt")}), 0) << err_.str();
  // The expected root shows a MaxID member before the script's top-level CurVer, and each tree
  // level adds two spaces of indent.
  EXPECT_EQ(out_.str(), "Root #0\n  MaxID = 0\n  CurVer = 1.0.0.2\n  Update #1\n    FILE #2\n      SRC = a.zip\n");
}

TEST_F(Tool, ValidateNamesTheMalformedLine) {
  WriteBytes(Path("bad.txt"), "a = 1\r\nObject x\r\n{\r\n  no equals here\r\n}\r\n");
  EXPECT_EQ(Run({"validate", Path("bad.txt")}), 1);
  // Lines are counted from 1 across CRLF endings, so the fourth line, "no equals here", is the one
  // named.
  EXPECT_NE(err_.str().find("bad.txt:4: malformed line"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"validate", Path("missing.txt")}), 1);
  EXPECT_NE(err_.str().find("cannot open"), std::string::npos) << err_.str();
}

TEST_F(Tool, EncipherAndDecipherRoundTrip) {
  const std::string plain = "CurVer = 1.0.0.9\r\nObject Update = 1\r\n{\r\n}\r\n";
  WriteBytes(Path("plain.txt"), plain);
  ASSERT_EQ(Run({"encipher", Path("plain.txt"), Path("serverver.dat")}), 0) << err_.str();
  std::string enciphered;
  ASSERT_TRUE(ReadBytes(Path("serverver.dat"), &enciphered));
  EXPECT_NE(enciphered, plain);
  // The enciphered file loads with --enciphered, so the cipher output is in the form the decoder
  // reads.
  EXPECT_EQ(Run({"validate", Path("serverver.dat"), "--enciphered"}), 0) << err_.str();
  ASSERT_EQ(Run({"decipher", Path("serverver.dat"), Path("back.txt")}), 0) << err_.str();
  std::string back;
  ASSERT_TRUE(ReadBytes(Path("back.txt"), &back));
  EXPECT_EQ(back, plain);
  // A broken input is refused and nothing is written.
  WriteBytes(Path("broken.txt"), "oops\n");
  // encipher loads its input as a plain script first, so the malformed file fails before any
  // output file is created.
  EXPECT_EQ(Run({"encipher", Path("broken.txt"), Path("never.dat")}), 1);
  EXPECT_FALSE(fs::exists(Path("never.dat")));
}

TEST_F(Tool, CompilesAndReportsBadStructLines) {
  WriteBytes(Path("s.txt"), "Object a:rec = 3\n{\nv = 258\n}\n");
  WriteBytes(Path("defs.txt"), "struct rec = 7\ndim word v\n");
  ASSERT_EQ(Run({"compile", Path("s.txt"), Path("defs.txt"), Path("out.rcf")}), 0) << err_.str();
  std::string image;
  ASSERT_TRUE(ReadBytes(Path("out.rcf"), &image));
  ASSERT_EQ(image.size(), 12u + 18u + 12u + 16u);  // header, root, one record, index
  EXPECT_EQ(image.substr(0, 4), "BOHD");
  // Offset 30 is 12 + 18, the first byte after the header and the root. The field value follows at
  // offset 40 in little-endian order: 258 is 0x0102, stored as 02 01.
  EXPECT_EQ(image.substr(30, 10), std::string("\x07\x01\x02\x00\x02\x00\x00\x00\x00\x00", 10));
  EXPECT_EQ(image.substr(40, 2), std::string("\x02\x01", 2));  // 258 as 16 bits
  WriteBytes(Path("defs.txt"), "struct rec = 7\n\ndim quad v\n");
  EXPECT_EQ(Run({"compile", Path("s.txt"), Path("defs.txt"), Path("out.rcf")}), 1);
  EXPECT_NE(err_.str().find("defs.txt:3: unknown field type \"quad\""), std::string::npos) << err_.str();
}

TEST_F(Tool, UnknownCommandsShowUsage) {
  // No arguments, and print without a script, both fall through to the usage text with exit code
  // 2.
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"print"}), 2);
  EXPECT_NE(err_.str().find("usage:"), std::string::npos);
}

}  // namespace
