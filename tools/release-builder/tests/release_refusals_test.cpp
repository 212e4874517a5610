// Inputs that would make a broken release are refused with a message, and
// nothing is written.
#include <gtest/gtest.h>

#include "game_tree.h"
#include "patch_names.h"
#include "release_fixture.h"
#include "release_plan.h"
#include "release_writer.h"

namespace {

struct Refusal {
  const char* label;
  std::vector<std::string> args;  // "@v1"/"@v2" stand for the game folders, "@out" for the release
  const char* message;            // part of the expected message
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, AreRefusedWithAMessage) {
  reltest::ScratchFolder root;
  reltest::MakeGame(root.Path("v1"), reltest::GameVersion(1));
  reltest::MakeGame(root.Path("v2"), reltest::GameVersion(2));
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) {
    args.push_back(arg == "@v1" ? root.Path("v1") : arg == "@v2" ? root.Path("v2") : arg == "@out" ? root.Path("out") : arg);
  }
  const PlanResult result = ParseReleaseArguments(args);
  EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
  EXPECT_FALSE(reltest::Exists(root.Path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Refusals,
    ::testing::Values(
        Refusal{"VersionNotIncreasing", {"--out", "@out", "--game", "1.0.0.2", "@v1", "--game", "1.0.0.2", "@v2"}, "does not increase"},
        Refusal{"VersionDecreasing", {"--out", "@out", "--game", "1.0.1.0", "@v1", "--game", "1.0.0.9", "@v2"}, "does not increase"},
        Refusal{"VersionWithSuffix", {"--out", "@out", "--game", "1.0.0.1b", "@v1"}, "is not a version"},
        Refusal{"VersionWithThreeParts", {"--out", "@out", "--game", "1.0.1", "@v1"}, "is not a version"},
        Refusal{"VersionTooLarge", {"--out", "@out", "--game", "1.0.0.2147483648", "@v1"}, "is not a version"},
        Refusal{"VersionZero", {"--out", "@out", "--game", "0.0.0.0", "@v1"}, "0.0.0.0"},
        Refusal{"ProductWithDash", {"--out", "@out", "--name", "my-game", "--game", "1.0.0.1", "@v1"}, "product name"},
        Refusal{"ProductWithDot", {"--out", "@out", "--name", "my.game", "--game", "1.0.0.1", "@v1"}, "product name"},
        Refusal{"ServerArchiveNotZip", {"--out", "@out", "--server-archive", "server.7z", "--game", "1.0.0.1", "@v1"}, "server archive"},
        Refusal{"ServerArchiveWithPath", {"--out", "@out", "--server-archive", "a/b.zip", "--game", "1.0.0.1", "@v1"}, "server archive"},
        Refusal{"BasePatchAs7z", {"--out", "@out", "--game", "1.0.0.1", "@v1", "--archive", "1.0.0.1", "7z"}, "base patch"},
        Refusal{"UnknownFormat", {"--out", "@out", "--game", "1.0.0.1", "@v1", "--game", "1.0.0.2", "@v2", "--archive", "1.0.0.2", "rar"}, "unknown archive format"},
        Refusal{"FormatForMissingVersion", {"--out", "@out", "--game", "1.0.0.1", "@v1", "--archive", "1.0.0.5", "7z"}, "no --game gives"},
        Refusal{"MissingFolder", {"--out", "@out", "--game", "1.0.0.1", "@v1/none"}, "is not a folder"},
        Refusal{"NoGame", {"--out", "@out"}, "no game build"},
        Refusal{"NoOut", {"--game", "1.0.0.1", "@v1"}, "--out"},
        Refusal{"UnknownCodePage", {"--out", "@out", "--code-page", "99999", "--game", "1.0.0.1", "@v1"}, "code page 99999"},
        Refusal{"CodePageByName", {"--out", "@out", "--code-page", "gbk", "--game", "1.0.0.1", "@v1"}, "not a code page number"},
        Refusal{"UnknownArgument", {"--out", "@out", "--game", "1.0.0.1", "@v1", "--force"}, "unknown or incomplete"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

struct TreeRefusal {
  const char* label;
  reltest::FileMap extra;
  const char* message;
};

class GameFolderRefusals : public ::testing::TestWithParam<TreeRefusal> {};

TEST_P(GameFolderRefusals, StopBeforeAnythingIsWritten) {
  reltest::ScratchFolder root;
  reltest::FileMap files = reltest::GameVersion(1);
  for (const auto& [path, content] : GetParam().extra) files[path] = content;
  reltest::MakeGame(root.Path("v1"), files);
  const PlanResult plan = ParseReleaseArguments({"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1")});
  ASSERT_EQ(plan.error, "");
  const ReleaseResult result = WriteRelease(plan.plan);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
  EXPECT_FALSE(reltest::Exists(root.Path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Trees, GameFolderRefusals,
    ::testing::Values(TreeRefusal{"DeletionListName", {{"DelFiles1.dat", "x"}}, "DelFiles*.dat"},
                      TreeRefusal{"EngineState", {{"gameconfig.ini", "x"}}, "keeps for itself"},
                      TreeRefusal{"ChecksumList", {{"md5filesdata.dat", "x"}}, "keeps for itself"},
                      TreeRefusal{"MaindataFolder", {{"maindata/x", "x"}}, "top folder"},
                      TreeRefusal{"NameWithSemicolon", {{"tool.dll;", "x"}}, "blank"},
                      TreeRefusal{"PathTooLong", {{"data/" + std::string(251, 'n'), "x"}}, "255 bytes"}),
    [](const ::testing::TestParamInfo<TreeRefusal>& info) { return std::string(info.param.label); });

TEST(Refusals, NamesThatMeetInTheGameFolderAreRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "file names differing only in case cannot both exist here";
#else
  reltest::ScratchFolder root;
  reltest::FileMap files = reltest::GameVersion(1);
  files["VOXAPC.EXE"] = "twin";
  reltest::MakeGame(root.Path("v1"), files);
  const GameTree tree = ScanGameFolder(root.Path("v1"));
  EXPECT_NE(tree.error.find("same file"), std::string::npos) << tree.error;
#endif
}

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
  VersionsOfPatchName("p-1.0.0.1-to", &from, &to);
  EXPECT_EQ(from.Format(), "1.0.0.1");
  EXPECT_TRUE(to.IsZero()) << "no fourth dash: no to version";
}

}  // namespace
