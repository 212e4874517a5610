// The whole update through the real start.tsa: server check, a zip and a 7z
// patch, their deletion lists, the resource update and the stand-in game
// started with the parameter text.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/engine_dll.h"
#include "report/engine_texts.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "tests/support/test_paths.h"

namespace {

using enginetest::FileExists;
using enginetest::Md5Of;
using enginetest::ReadFile;
using enginetest::WriteFile;

// The fixtures are built before the test enters game\, and the folder is left again at the end.
TEST(UpdateEndToEnd, OldGameUpdatesThroughZipAnd7zAndItsFilesThenTheGameStarts) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  enginetest::EngineDll dll;
  ASSERT_TRUE(dll.Loaded());
  CreateDirectoryA("game", nullptr);
  SetCurrentDirectoryA("game");  // "..\\outside.txt" lies beside the game folder

  // The release 1.0.0.4: 1.0.0.1 -> 1.0.0.2 (zip) -> 1.0.0.3 (7z), then the
  // files; the game is still behind after the patches, so the resources of
  // "maindata/" are checked too.
  const std::string zipPatch = "p-1.0.0.1-to-1.0.0.2-a.zip";
  // This deletion list names one file inside the game folder and two outside it, one relative and
  // one absolute; only old.txt may go, and the two refusals are the first lines the log check
  // expects.
  ASSERT_TRUE(enginetest::WriteZip(
      release.Put(zipPatch, ""),
      {{"data/added.txt", "added v2"},
       {"DelFiles1.dat", enginetest::DeletionListBytes({"old.txt", "..\\outside.txt", "C:\\outside.txt"})}}));
  const std::string sevenPatch = "p-1.0.0.2-to-1.0.0.3-b.7z";
  release.Put(sevenPatch, enginetest::FlowFixture("patch-2-3.7z"));
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.4";
  // Each update carries the CRC-32 of exactly the bytes served, so both downloads pass their
  // check; the 7z's is taken from the same fixture it was put from.
  server.updates = {{zipPatch, enginetest::Crc32Of(release.Read(zipPatch))},
                    {sevenPatch, enginetest::Crc32Of(enginetest::FlowFixture("patch-2-3.7z"))}};
  release.PutServerVersion(server);
  const auto added = release.PutResource("res/a", "resource a");
  const auto damaged = release.PutResource("res/b", "resource b");
  const auto library = release.PutResource("game.dll", "new dll");
  // This record is keyed by the MD5 of the name voxa.cfg but carries other content's checksum; the
  // player's voxa.cfg must still read "<Config/>" afterwards.
  const enginetest::ChecksumEntry settings{Md5Of("voxa.cfg"), Md5Of("server settings"), true};
  // This key climbs eight folders up; the check after the run requires that nothing was written
  // there.
  const enginetest::ChecksumEntry escape{"../../../../../../../../evil.txt", Md5Of("evil"), true};
  release.Put("md5filesdata.dat", enginetest::ChecksumListBytes({added, damaged, library, settings, escape}));

  // The game folder at 1.0.0.1.
  ASSERT_TRUE(CopyFileA(tessaria::test::HostPath(VOXAPC_PATH).c_str(), "voxapc.exe", FALSE));
  SetEnvironmentVariableA("TESSARIA_VOXAPC_LIFETIME_MS", "20000");
  CreateDirectoryA("maindata", nullptr);
  CreateDirectoryA("data", nullptr);
  WriteFile("old.txt", "old");
  WriteFile("data/gone.txt", "gone");
  // Resource b starts with wrong content under maindata, so the resource update must replace it
  // with "resource b".
  WriteFile("maindata/" + damaged.key, "damaged");
  WriteFile("game.dll", "old dll");
  WriteFile("voxa.cfg", "<Config/>");
  WriteFile("..\\outside.txt", "outside");
  enginetest::ConfigureGame(release.BaseUrl(), release.BaseUrl(), "1.0.0.1");

  dll.GameStart(host.Get(), "data=1");
  const bool started =
      enginetest::PumpUntil([&] { dll.MsgHandle(host.Get()); }, [] { return FileExists("voxapc.cmdline"); }, 60000);
  char text[512] = {};
  float step = 0;
  // The progress text is read before the engine stops, so a timed-out wait still reports where the
  // update stood.
  dll.GetDescAndLoadstep(text, &step);
  WriteFile("voxapc.quit", "");
  dll.GameStop();
  ASSERT_TRUE(started) << "progress text: " << text;

  EXPECT_EQ(std::string(text), engine_texts::kStartGameZh);
  // The parameter text "data=1" follows the host window's handle, written in decimal.
  EXPECT_EQ(ReadFile("voxapc.cmdline"),
            "parenthwnd=" + std::to_string(reinterpret_cast<LONG_PTR>(host.Get())) + "&data=1");
  EXPECT_EQ(ReadFile("data/added.txt"), "added v2");
  EXPECT_EQ(ReadFile("data/seven.txt"), "seven v3\n");
  EXPECT_FALSE(FileExists("old.txt"));
  EXPECT_FALSE(FileExists("data/gone.txt"));
  EXPECT_EQ(ReadFile("..\\outside.txt"), "outside");
  EXPECT_EQ(ReadFile("maindata/" + added.key), "resource a");
  EXPECT_EQ(ReadFile("maindata/" + damaged.key), "resource b");
  EXPECT_EQ(ReadFile("game.dll"), "new dll");
  EXPECT_EQ(ReadFile("voxa.cfg"), "<Config/>");
  EXPECT_FALSE(FileExists("..\\..\\..\\..\\..\\..\\..\\..\\evil.txt"));
  EXPECT_FALSE(FileExists("update\\" + zipPatch));
  EXPECT_FALSE(FileExists("update\\" + sevenPatch));
  // The comparison copy must match the checksum list the server gave.
  EXPECT_EQ(ReadFile("md5filesdatacmp.dat"), ReadFile("md5filesdata.dat"));
  EXPECT_EQ(enginetest::IniValue("./gameconfig.ini", "CurVer"), "1.0.0.4");
  // The deletion list's records outside the game folder are skipped, each
  // named.
  const std::string refused = ": not a name inside the game folder (outside it, or one Windows reserves)\n";
  // The whole log is compared, so any extra or reordered line fails the test.
  EXPECT_EQ(ReadFile("Launch.log"),
            "skipped deletion of ..\\outside.txt" + refused + "skipped deletion of C:\\outside.txt" + refused +
                engine_texts::kLogUpdateGameContent + "\nstart game\n\nstart game ok\n\nupdateend\n");
  SetCurrentDirectoryA("..");
}

}  // namespace
