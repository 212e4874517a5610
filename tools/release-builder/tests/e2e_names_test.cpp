// End to end on a Chinese system (code page 936): a game whose files have
// Chinese names is updated from 1.0.0.1 to 1.0.0.3 by the real engine against
// a release the builder wrote for code page 936 (a zip and a 7z step). Names
// arrive exactly, the checksum keys and deletion records match what the
// engine computes, and a damaged top-folder file with a Chinese name, listed
// only among the program files, is fetched again.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/utf8_file.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kLabel[] = "ChineseNames";

// Closes the game stand-in however the case ends.
struct StandInCloser {
  fs::path game;
  ~StandInCloser() { CloseGameStandIn(game); }
};

std::string ReadExact(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(NamesEndToEnd, ChineseNamedGameUpdatesOnAChineseSystem) {
  ASSERT_EQ(936u, GetACP());
  reltest::ScratchFolder scratch;
  const fs::path game(scratch.Path("game"));
  const StandInCloser closer{game};
  const std::string hostName = "tessaria-e2e-names.exe";
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game, kLabel, hostName, /*installed=*/true, "release-names"));
  // The base patch put the Chinese names in place.
  ASSERT_EQ(ReadExact(game / Utf8Path(u8"说明.txt")), "note 1");
  ASSERT_TRUE(fs::exists(game / "maindata" / Md5OfText("\xca\xfd\xbe\xdd/\xbe\xc9\xb5\xd8\xcd\xbc.map")))
      << "the old map under the key of its GBK path";
  // Damaged: "读我.txt" is found only through the program file names, "工具.dll"
  // also through the folder scan.
  std::ofstream(game / Utf8Path(u8"读我.txt"), std::ios::binary) << "damaged";
  std::ofstream(game / Utf8Path(u8"工具.dll"), std::ios::binary) << "damaged";

  const HostRun run = RunHost(game, hostName, fs::path(scratch.Path("host-output.txt")));
  ASSERT_EQ(run.exitCode, 0u) << "the host did not see the game start; its output:\n" << run.output;
  ExpectGameStarted(game);

  ExpectGameMatches(game, "games-names/1.0.0.3");
  EXPECT_EQ(ReadExact(game / Utf8Path(u8"说明.txt")), "note 3");
  EXPECT_EQ(ReadExact(game / Utf8Path(u8"读我.txt")), "read me");
  EXPECT_EQ(ReadExact(game / Utf8Path(u8"工具.dll")), "tool");
  // Removed by the deletion lists of the two steps (GBK records).
  EXPECT_FALSE(fs::exists(game / "maindata" / Md5OfText("\xca\xfd\xbe\xdd/\xbe\xc9\xb5\xd8\xcd\xbc.map")));
  EXPECT_FALSE(fs::exists(game / "maindata" / Md5OfText("\xca\xfd\xbe\xdd/\xb5\xd8\xcd\xbc.map")));
  // No file arrived under a name in the wrong encoding.
  for (const auto& entry : fs::directory_iterator(game)) {
    const std::wstring name = entry.path().filename().wstring();
    EXPECT_EQ(name.find(L'\u93c1'), std::wstring::npos) << "a UTF-8 name read as GBK";  // "鏁" of "数"
  }
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(reltest::ReadFile((game / "md5filesdatacmp.dat").string()),
            reltest::ReadFile((game / "md5filesdata.dat").string()));
}

}  // namespace
