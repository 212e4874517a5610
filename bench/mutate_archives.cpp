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
#include <random>
#include <set>
#include <string>

#include "seven_zip_file.h"
#include "zip_file.h"

namespace fs = std::filesystem;

namespace {

std::string Mutate(std::string bytes, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const size_t at = random() % bytes.size();
    switch (random() % 6) {
      case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;  // one bit
      case 1: bytes[at] = static_cast<char>(random()); break;                            // one byte
      case 2: bytes[at] = static_cast<char>(random() % 2 ? 0xFF : 0x00); break;          // extremes
      case 3: bytes.resize(at); break;                                                   // truncated
      case 4: bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random()))); break;
      default: {  // a 32-bit field set to a boundary value
        static const uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000};
        const uint32_t v = kValues[random() % 7];
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<char>(v >> (8 * k));
      }
    }
  }
  return bytes;
}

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
