// End to end: a release whose archives carry the engine's own files (its
// state, its settings with a release key of the mirror's choosing, its log,
// its checksum list, a deletion record for its settings). A keyless engine
// takes the rest of the release and skips every one of them, naming each in
// Launch.log: what the operator and the installer put there stays.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "release/release_records.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kLabel[] = "OwnFilesInArchives";
constexpr char kHost[] = "tessaria-own-files.exe";
// What the mirror would make the engine trust: a key of its own.
constexpr char kPlantedKey[] = "RELEASE_PUBLIC_KEY=00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

std::string PlantedIni(const char* extra) {
  return std::string("[OPTION]\r\nCurVer=9.9.9.9\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:9/\r\n") + kPlantedKey +
         "\r\n" + extra;
}

// The short name the game folder's file system gave the file (its own name
// when it gives none).
std::string ShortNameOf(const fs::path& file) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD got = GetShortPathNameW(file.wstring().c_str(), buffer, MAX_PATH);
  if (got == 0 || got >= MAX_PATH) return file.filename().string();
  return fs::path(buffer).filename().string();
}

void AddOwnFiles(ArchiveEntries& entries, const std::string& gameConfigAlias) {
  entries.emplace_back("configbase.ini", PlantedIni(""));
  entries.emplace_back("GameConfig.INI", PlantedIni(""));
  entries.emplace_back("configload.ini", PlantedIni(""));
  entries.emplace_back("Launch.log", "written by the mirror\n");
  entries.emplace_back("movedaside.txt", "voxapc.exe\r\n");
  entries.emplace_back("md5filesdata.dat", "not the list");
  entries.emplace_back(gameConfigAlias, PlantedIni(""));
  entries.emplace_back("DelFiles9.dat", DeletionRecordBytes("configbase.ini") + DeletionRecordBytes("gameconfig.ini"));
}

TEST(OwnFiles, NoArchiveOfAReleaseWritesTheEnginesOwnFiles) {
  reltest::ScratchFolder scratch;
  const fs::path game = scratch.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game, kLabel, kHost, true));
  // gameconfig.ini under the short name this file system gave it.
  const std::string alias = ShortNameOf(game / "gameconfig.ini");
  ASSERT_NE(alias, "gameconfig.ini");
  const fs::path release = CopyReleaseForCase(kLabel);
  ASSERT_NO_FATAL_FAILURE(
      RewritePatch(release, kStepZip, [&alias](ArchiveEntries& entries) { AddOwnFiles(entries, alias); }));
  ASSERT_NO_FATAL_FAILURE(RewritePatch(release, kStep7z, [](ArchiveEntries& entries) {
    entries.emplace_back("configbase.ini", PlantedIni("; from the 7z step\r\n"));
  }));
  ArchiveEntries server;
  ASSERT_NO_FATAL_FAILURE(ReadServerArchive(release, &server));
  server.emplace_back("configbase.ini", PlantedIni("; from the server version archive\r\n"));
  ASSERT_NO_FATAL_FAILURE(WriteServerArchive(release, server));

  const std::string configBase = reltest::ReadFile((game / "configbase.ini").string());
  const std::string configLoad = reltest::ReadFile((game / "configload.ini").string());

  const HostRun run = RunHost(game, kHost, scratch.Path("host-output.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game);
  // The rest of the release is applied; the engine's files are its own.
  ExpectGameMatches(game, "games/1.0.0.3");
  CloseGameStandIn(game);
  EXPECT_EQ(reltest::ReadFile((game / "configbase.ini").string()), configBase);
  EXPECT_EQ(reltest::ReadFile((game / "configload.ini").string()), configLoad);
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "RELEASE_PUBLIC_KEY"), "");
  EXPECT_EQ(reltest::ReadFile((game / "md5filesdata.dat").string()),
            reltest::ReadFile(WorkPath("release/md5filesdata.dat")));
  EXPECT_FALSE(fs::exists(game / "movedaside.txt"));
  const std::string log = reltest::ReadFile((game / "Launch.log").string());
  EXPECT_EQ(log.find("written by the mirror"), std::string::npos) << log;
  for (const std::string& name :
       {std::string("configbase.ini"), std::string("GameConfig.INI"), std::string("configload.ini"),
        std::string("Launch.log"), std::string("movedaside.txt"), std::string("md5filesdata.dat"), alias}) {
    EXPECT_NE(log.find(std::string("skipped ") + name), std::string::npos) << name << " not named:\n" << log;
  }
  for (const char* name : {"configbase.ini", "gameconfig.ini"}) {
    EXPECT_NE(log.find(std::string("skipped deletion of ") + name), std::string::npos) << name << ":\n" << log;
  }
  // Once from the server version archive, once from each step.
  EXPECT_EQ(Occurrences(log, "skipped configbase.ini"), 3) << log;
}

}  // namespace
