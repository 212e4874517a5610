// The command's exit code tells an operator's script what happened: a refused
// game folder is code 2 and leaves no release folder behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "release_cli.h"
#include "release_fixture.h"

namespace {

namespace fs = std::filesystem;

struct ScanRefusal {
  const char* label;
  reltest::FileMap extra;  // UTF-8 relative path -> content, added to the first version
  const char* message;
};

class ScanRefusals : public ::testing::TestWithParam<ScanRefusal> {};

TEST_P(ScanRefusals, ExitWithTheRefusalCodeAndWriteNothing) {
  reltest::ScratchFolder root;
  reltest::MakeGame(root.Path("v1"), reltest::GameVersion(1));
  reltest::MakeGame(root.Path("v2"), reltest::GameVersion(2));
  for (const auto& [name, content] : GetParam().extra) {
    const fs::path path = fs::path(root.Path("v2")) / fs::u8path(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::ostringstream out, err;
  const int code = RunReleaseBuilder(
      {"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1"), "--game", "1.0.0.2", root.Path("v2")}, out, err);
  EXPECT_EQ(code, kReleaseRefused) << err.str();
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("incomplete"), std::string::npos) << err.str();
  EXPECT_FALSE(reltest::Exists(root.Path("out")));
  EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ScanRefusals,
    ::testing::Values(ScanRefusal{"ReservedName", {{"gameconfig.ini", "x"}}, "keeps for itself"},
                      ScanRefusal{"ReservedFolder", {{"update/x.dat", "x"}}, "top folder"},
                      ScanRefusal{"LongPath", {{"data/" + std::string(251, 'n'), "x"}}, "255 bytes"},
                      ScanRefusal{"NameTheCodePageCannotSpell", {{u8"data/ünïcödé.txt", "x"}}, "cannot spell"}
#ifndef _WIN32
                      // Names differing only in case cannot both exist on Windows.
                      ,
                      ScanRefusal{"NamesThatMeet", {{"VOXAPC.EXE", "twin"}}, "same file"}
#endif
                      ),
    [](const ::testing::TestParamInfo<ScanRefusal>& info) { return std::string(info.param.label); });

TEST(ExitCodes, ACompleteReleaseIsZeroAndARefusedArgumentTwo) {
  reltest::ScratchFolder root;
  reltest::MakeGame(root.Path("v1"), reltest::GameVersion(1));
  std::ostringstream out, err;
  EXPECT_EQ(RunReleaseBuilder({"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1")}, out, err),
            kReleaseWritten)
      << err.str();
  EXPECT_TRUE(reltest::Exists(root.Path("out/md5filesdata.dat")));
  EXPECT_EQ(RunReleaseBuilder({"--out", root.Path("out2"), "--game", "1.0.0.1x", root.Path("v1")}, out, err),
            kReleaseRefused);
  EXPECT_FALSE(reltest::Exists(root.Path("out2")));
}

}  // namespace
