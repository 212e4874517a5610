// Byte-level mutations of real zip and 7z patches fed to the engine's archive
// readers, in process (one Wine start for thousands of cases):
//
//   mutate_archives <archive> <count> <seed> <work folder>
//
// Each case writes a mutated copy of the archive into <work>/case, extracts it
// with CZipFile or C7ZipFile (by extension) into <work>/case/game, and checks
// that nothing appeared in <work> or <work>/case beside those two. Prints one
// line per case ("<i> ok|failed <message>"), then a summary line; a crash or
// a hang shows as a missing summary (run-mutation-bench.sh bounds the time).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "bench/byte_mutation.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"

namespace fs = std::filesystem;

namespace {

std::set<std::wstring> Names(const fs::path& folder) {
  std::set<std::wstring> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().wstring());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: mutate_archives <archive> <count> <seed> <work folder>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (original.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string source = argv[1];
  const bool sevenZip = source.size() > 3 && source.compare(source.size() - 3, 3, ".7z") == 0;
  const int count = std::atoi(argv[2]);
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  const fs::path work = fs::absolute(argv[4]);
  const fs::path caseFolder = work / "case";
  const fs::path game = caseFolder / "game";
  const std::string archive = (caseFolder / (sevenZip ? "m.7z" : "m.zip")).string();
  fs::create_directories(work);
  const std::set<std::wstring> workBefore = {L"case"};
  int failed = 0, escaped = 0;
  for (int i = 0; i < count; ++i) {
    std::error_code ec;
    fs::remove_all(caseFolder, ec);
    fs::create_directories(game);
    std::ofstream(archive, std::ios::binary) << Mutate(original, random);
    SetCurrentDirectoryW(game.wstring().c_str());
    bool ok;
    std::string message;
    if (sevenZip) {
      C7ZipFile reader(archive.c_str());
      ok = reader.ExtractAll(nullptr);
      message = reader.Message();
    } else {
      CZipFile reader;
      ok = reader.Open(archive.c_str()) && reader.ExtractAll(nullptr);
      message = reader.Message();
    }
    SetCurrentDirectoryW(work.wstring().c_str());
    if (!ok) ++failed;
    const std::set<std::wstring> caseNames = Names(caseFolder);
    const bool outside = Names(work) != workBefore || caseNames.size() != 2 || !caseNames.count(L"game");
    if (outside) ++escaped;
    std::printf("%d %s%s %s\n", i, ok ? "ok" : "failed", outside ? " WROTE-OUTSIDE" : "", message.c_str());
    std::fflush(stdout);
  }
  std::printf("summary %s: %d cases, %d extracted, %d refused, %d wrote outside the game folder\n", argv[1], count,
              count - failed, failed, escaped);
  return escaped ? 1 : 0;
}
