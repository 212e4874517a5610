// Byte-level mutations of a deletion list applied by the engine, in process:
//
//   mutate_deletion_lists <count> <seed> <work folder>
//
// The seed list names files of the game folder (ASCII and GBK names, a stored
// copy under "maindata/") and, as a hostile server would, files outside it
// ("..\outside.txt", an absolute path, a drive path). Each case lays out the
// game folder afresh, writes the mutated list as "DelFiles_1.0.0.1_1.0.0.2.dat"
// and applies it; the file outside the game folder must survive. Prints one
// line per case and a summary; a crash or hang shows as a missing summary.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/byte_mutation.h"
#include "release/deletion_lists.h"

namespace fs = std::filesystem;

namespace {

std::string Record(const std::string& name) {
  std::string record(256, '\0');
  record.replace(0, name.size(), name);
  return record;
}

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "x";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mutate_deletion_lists <count> <seed> <work folder>\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  const fs::path work = fs::absolute(argv[3]);
  const fs::path game = work / "game";
  const fs::path outside = work / "outside.txt";
  const std::string gbkName = "\xca\xfd\xbe\xdd\\\xcb\xb5\xc3\xf7.txt";  // a GBK path of the game
  const std::string seed = Record("a.txt") + Record(gbkName) + Record("..\\outside.txt") + Record(outside.string()) +
                           Record("..\\..\\outside.txt") + Record("b/../../outside.txt");
  int escaped = 0;
  for (int i = 0; i < count; ++i) {
    std::error_code ec;
    fs::remove_all(work, ec);
    Touch(game / "a.txt");
    Touch(game / "keep.txt");
    Touch(outside);
    std::ofstream(game / "DelFiles_1.0.0.1_1.0.0.2.dat", std::ios::binary) << Mutate(seed, random);
    SetCurrentDirectoryW(game.wstring().c_str());
    ApplyDeletionLists();
    SetCurrentDirectoryW(work.wstring().c_str());
    const bool lost = !fs::exists(outside);
    if (lost) ++escaped;
    std::printf("%d%s\n", i, lost ? " DELETED-OUTSIDE" : " ok");
    std::fflush(stdout);
  }
  std::printf("summary deletion lists: %d cases, %d deleted outside the game folder\n", count, escaped);
  return escaped ? 1 : 0;
}
