// Inputs that would make a broken release are refused with a message and
// exit code 2, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/release-builder/patch_names.h"
#include "tools/release-builder/release_cli.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/release_plan.h"

namespace {

namespace fs = std::filesystem;

// Where a row's fault is put: into the command line, or into the second
// game build folder (found by the folder scan, before anything is written).
enum class Layer { kArguments, kGameFolder };

struct Refusal {
  const char* label;
  Layer layer;
  std::vector<std::string> args;  // kArguments: "@v1"/"@v2" stand for the game folders, "@out" for the release
  reltest::FileMap extra;         // kGameFolder: UTF-8 relative path -> content, added to the second version
  const char* message;            // part of the expected message
};

// A kArguments row uses only its args, and a kGameFolder row only its extra files. The label
// becomes the test name.
std::vector<Refusal> Rows() {
  using L = Layer;
  std::vector<Refusal> rows = {
      {"VersionNotIncreasing",
       L::kArguments,
       {"--out", "@out", "--game", "1.0.0.2", "@v1", "--game", "1.0.0.2", "@v2"},
       {},
       "does not increase"},
      {"VersionDecreasing",
       L::kArguments,
       {"--out", "@out", "--game", "1.0.1.0", "@v1", "--game", "1.0.0.9", "@v2"},
       {},
       "does not increase"},
      {"VersionWithSuffix", L::kArguments, {"--out", "@out", "--game", "1.0.0.1b", "@v1"}, {}, "is not a version"},
      {"VersionWithThreeParts", L::kArguments, {"--out", "@out", "--game", "1.0.1", "@v1"}, {}, "is not a version"},
      {"VersionTooLarge",
       L::kArguments,
       {"--out", "@out", "--game", "1.0.0.2147483648", "@v1"},
       {},
       "is not a version"},
      {"VersionZero", L::kArguments, {"--out", "@out", "--game", "0.0.0.0", "@v1"}, {}, "0.0.0.0"},
      {"ProductWithDash",
       L::kArguments,
       {"--out", "@out", "--name", "my-game", "--game", "1.0.0.1", "@v1"},
       {},
       "product name"},
      {"ProductWithDot",
       L::kArguments,
       {"--out", "@out", "--name", "my.game", "--game", "1.0.0.1", "@v1"},
       {},
       "product name"},
      {"ServerArchiveNotZip",
       L::kArguments,
       {"--out", "@out", "--server-archive", "server.7z", "--game", "1.0.0.1", "@v1"},
       {},
       "server archive"},
      {"ServerArchiveWithPath",
       L::kArguments,
       {"--out", "@out", "--server-archive", "a/b.zip", "--game", "1.0.0.1", "@v1"},
       {},
       "server archive"},
      {"BasePatchAs7z",
       L::kArguments,
       {"--out", "@out", "--game", "1.0.0.1", "@v1", "--archive", "1.0.0.1", "7z"},
       {},
       "base patch"},
      {"UnknownFormat",
       L::kArguments,
       {"--out", "@out", "--game", "1.0.0.1", "@v1", "--game", "1.0.0.2", "@v2", "--archive", "1.0.0.2", "rar"},
       {},
       "unknown archive format"},
      {"FormatForMissingVersion",
       L::kArguments,
       {"--out", "@out", "--game", "1.0.0.1", "@v1", "--archive", "1.0.0.5", "7z"},
       {},
       "no --game gives"},
      {"MissingFolder", L::kArguments, {"--out", "@out", "--game", "1.0.0.1", "@v1/none"}, {}, "is not a folder"},
      {"NoGame", L::kArguments, {"--out", "@out"}, {}, "no game build"},
      {"NoOut", L::kArguments, {"--game", "1.0.0.1", "@v1"}, {}, "--out"},
      {"UnknownCodePage",
       L::kArguments,
       {"--out", "@out", "--code-page", "99999", "--game", "1.0.0.1", "@v1"},
       {},
       "code page 99999"},
      {"CodePageByName",
       L::kArguments,
       {"--out", "@out", "--code-page", "gbk", "--game", "1.0.0.1", "@v1"},
       {},
       "not a code page number"},
      {"UnknownArgument",
       L::kArguments,
       {"--out", "@out", "--game", "1.0.0.1", "@v1", "--force"},
       {},
       "unknown or incomplete"},
      {"DeletionListName", L::kGameFolder, {}, {{"DelFiles1.dat", "x"}}, "DelFiles*.dat"},
      {"EngineState", L::kGameFolder, {}, {{"gameconfig.ini", "x"}}, "keeps for itself"},
      {"ChecksumList", L::kGameFolder, {}, {{"md5filesdata.dat", "x"}}, "keeps for itself"},
      {"MaindataFolder", L::kGameFolder, {}, {{"maindata/x", "x"}}, "top folder"},
      {"UpdateFolder", L::kGameFolder, {}, {{"update/x.dat", "x"}}, "top folder"},
      {"NameWithSemicolon", L::kGameFolder, {}, {{"tool.dll;", "x"}}, "blank"},
      {"PathTooLong", L::kGameFolder, {}, {{"data/" + std::string(251, 'n'), "x"}}, "255 bytes"},
      {"NameTheCodePageCannotSpell",
       L::kGameFolder,
       {},
       {{u8"data/\u00fcn\u00efc\u00f6d\u00e9.txt", "x"}},
       "cannot spell"},
  };
#ifndef _WIN32
  // Names a Windows build folder cannot hold in the first place.
  const std::vector<Refusal> posixOnly = {
      {"NamesThatMeet", L::kGameFolder, {}, {{"VOXAPC.EXE", "twin"}}, "same file"},
      {"DeviceName", L::kGameFolder, {}, {{"con.txt", "x"}}, "\"con.txt\" of"},
      {"DeviceNameAlone", L::kGameFolder, {}, {{"data/NUL", "x"}}, "\"data/NUL\" of"},
      {"DeviceFolder", L::kGameFolder, {}, {{"aux/readme.txt", "x"}}, "\"aux/readme.txt\" of"},
      {"PortName", L::kGameFolder, {}, {{"data/Com7.dat", "x"}}, "treats specially"},
      {"DataStream", L::kGameFolder, {}, {{"data/a.txt:hidden", "x"}}, "\"data/a.txt:hidden\" of"},
      {"TrailingDot", L::kGameFolder, {}, {{"readme.", "x"}}, "\"readme.\" of"},
      {"TrailingBlankFolder", L::kGameFolder, {}, {{"data /x.dat", "x"}}, "treats specially"},
  };
  // The rows that only POSIX can create are added after the common ones.
  rows.insert(rows.end(), posixOnly.begin(), posixOnly.end());
#endif
  return rows;
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

// Every row runs through the whole command, as an operator's script does:
// exit code 2, the cause and "nothing was written" in the message, and no
// release folder.
TEST_P(Refusals, AreRefusedWithAMessageAndWriteNothing) {
  const Refusal& row = GetParam();
  reltest::ScratchFolder root;
  reltest::MakeGame(root.Path("v1"), reltest::GameVersion(1));
  reltest::MakeGame(root.Path("v2"), reltest::GameVersion(2));
  // Extra files go into v2 only, through u8path, so the refusal comes from scanning the second
  // version.
  for (const auto& [name, content] : row.extra) {
    const fs::path path = fs::path(root.Path("v2")) / fs::u8path(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::vector<std::string> args;
  // Rows with a fault in the folder use a valid two-version command, so only the folder scan can
  // refuse.
  if (row.layer == Layer::kGameFolder) {
    args = {"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1"), "--game", "1.0.0.2", root.Path("v2")};
  } else {
    // Only whole arguments are replaced. "@v1/none" in MissingFolder passes through as written, a
    // path that does not exist.
    for (const std::string& arg : row.args) {
      args.push_back(arg == "@v1"    ? root.Path("v1")
                     : arg == "@v2"  ? root.Path("v2")
                     : arg == "@out" ? root.Path("out")
                                     : arg);
    }
  }
  std::ostringstream out, err;
  // Runs the whole command, not just the parser, so faults found by the folder scan are covered as
  // well.
  EXPECT_EQ(RunReleaseBuilder(args, out, err), kReleaseRefused) << err.str();
  EXPECT_NE(err.str().find(row.message), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
  // A refusal must not carry the "do not serve" text and must write nothing to standard output.
  EXPECT_EQ(err.str().find("do not serve"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(reltest::Exists(root.Path("out")));
}

INSTANTIATE_TEST_SUITE_P(Inputs, Refusals, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

// Parsing alone refuses a non-empty --out folder, and the old release stays exactly as it was.
TEST(Refusals, ANonEmptyReleaseFolderIsLeftAlone) {
  reltest::ScratchFolder root;
  reltest::MakeGame(root.Path("v1"), reltest::GameVersion(1));
  reltest::WriteFile(root.Path("out/old.zip"), "old release");
  const PlanResult plan = ParseReleaseArguments({"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1")});
  EXPECT_NE(plan.error.find("not empty"), std::string::npos) << plan.error;
  EXPECT_EQ(reltest::ReadTree(root.Path("out")), (reltest::FileMap{{"old.zip", "old release"}}));
}

TEST(PatchNames, CarryTheirVersionsAsTheEngineReadsThem) {
  CVersion from, to;
  VersionsOfPatchName(StepPatchName("tessaria", CVersion("1.2.3.4"), CVersion("10.0.0.1"), ".7z"), &from, &to);
  EXPECT_EQ(from.Format(), "1.2.3.4");
  EXPECT_EQ(to.Format(), "10.0.0.1");
  // A name cut after "-to": the from version still parses from between the first two dashes.
  VersionsOfPatchName("p-1.0.0.1-to", &from, &to);
  EXPECT_EQ(from.Format(), "1.0.0.1");
  EXPECT_TRUE(to.IsZero()) << "no fourth dash: no to version";
}

}  // namespace
