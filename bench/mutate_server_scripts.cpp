// Byte-level mutations of the server's version description "serverver.dat"
// read by the engine's patch list, in process:
//
//   mutate_server_scripts <count> <seed> <work folder>
//
// The seed script is the release builder's own (enciphered) output: a server
// version, a base patch, patch steps and program files, some of them named
// as a hostile server would ("..\\sentinel\\..", an absolute path). Even
// cases mutate the script's text and encipher it again (the loader sees a
// damaged script), odd cases the enciphered bytes (damaged cipher blocks, a
// changed length and with it the key). Each case loads the copy with
// CPatchList::Load in a fresh game folder, on a game at 1.0.0.1 that has or
// lacks a base patch of its own, and checks that every name the list will
// fetch stays in the game folder and that nothing beside it changed. Prints
// one line per case and a summary; a crash or hang shows as a missing
// summary (run-mutation-bench.sh bounds the time).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/byte_mutation.h"
#include "bench/case_folder.h"
#include "game/game_path.h"
#include "release/patch_list.h"
#include "bench/script_cipher.h"
#include "tools/release-builder/server_version_script.h"

namespace {

ServerVersionContent SeedContent() {
  ServerVersionContent content;
  content.curVer = "1.0.0.3";
  content.firstPatch = "tessaria-0.0.0.0-to-1.0.0.2-firstpatch.zip";
  content.firstPatchCrc32 = 3735928559u;
  content.firstPatchVer = "1.0.0.2";
  content.updates = {{"tessaria-1.0.0.1-to-1.0.0.2-patch.zip", "step 2", 123456789, "", ""},
                     {"tessaria-1.0.0.2-to-1.0.0.3-patch.7z", "step 3", 4294967295u, "", ""},
                     {"..\\sentinel\\evil-1.0.0.1-to-1.0.0.3.zip", "hostile", 0, "", ""},
                     {"C:\\evil-1.0.0.2-to-1.0.0.3.zip", "hostile", 0, "", ""}};
  content.programFiles = {"voxapc.exe", "bin\\tool.exe", "..\\sentinel\\game.dll",
                          "\xca\xfd\xbe\xdd\\\xcb\xb5\xc3\xf7.exe"};  // a GBK path of the game
  return content;
}

std::string GameConfig(bool basePatch) {
  std::string ini = "[OPTION]\r\nCurVer=1.0.0.1\r\nSERVERVER_FILENAME_URL_BQ=serverBQ.zip\r\n";
  if (basePatch) ini += "FIRST_PATCH_BQ=tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip\r\nFIRST_PATCH_BQ_CRC32=1\r\n";
  return ini;
}

// A name of the loaded list that the engine would fetch or write outside
// the game folder.
bool NamesOutside(const CPatchList& list) {
  for (const CPatch& patch : list.patches) {
    if (!patch.src.empty() && patch.src != "md5filesdata.dat" && !IsInsideGameFolder(patch.src)) return true;
  }
  return !list.firstPatchName.empty() && !IsInsideGameFolder(list.firstPatchName);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mutate_server_scripts <count> <seed> <work folder>\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  bench::CaseFolder folder(argv[3]);
  folder.Reset();
  std::string error;
  if (!WriteServerVersionScript(SeedContent(), "serverver.dat", &error)) {
    std::fprintf(stderr, "cannot write the seed script: %s\n", error.c_str());
    return 2;
  }
  const std::string enciphered = bench::ReadBytes("serverver.dat");
  const std::string text = ScriptCipher(enciphered);
  int loaded = 0, escaped = 0, outsideNames = 0;
  for (int i = 0; i < count; ++i) {
    folder.Reset();
    const bool mutateText = i % 2 == 0;
    bench::WriteBytes("serverver.dat", mutateText ? ScriptCipher(Mutate(text, random)) : Mutate(enciphered, random));
    bench::WriteBytes("gameconfig.ini", GameConfig(i % 4 < 2));
    CPatchList list;
    list.localVersion.Parse("1.0.0.1");
    const bool ok = list.Load() != 0;
    if (ok) ++loaded;
    const bool named = NamesOutside(list);
    if (named) ++outsideNames;
    const bool outside = folder.ChangedOutside();
    if (outside) ++escaped;
    std::printf("%d %s %s%s%s server %s, %d patches, %d program files\n", i, mutateText ? "text" : "cipher",
                ok ? "loaded" : "refused", named ? " NAMES-OUTSIDE" : "", outside ? " WROTE-OUTSIDE" : "",
                list.serverVersion.Format().c_str(), list.PatchCount(), static_cast<int>(list.programFiles.size()));
    std::fflush(stdout);
  }
  std::printf(
      "summary server scripts: %d cases, %d loaded, %d refused, %d naming patches outside the game folder, "
      "%d wrote outside the game folder\n",
      count, loaded, count - loaded, outsideNames, escaped);
  return escaped || outsideNames ? 1 : 0;
}
