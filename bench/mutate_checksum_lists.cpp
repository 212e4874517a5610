// Byte-level mutations of the server's checksum list "md5filesdata.dat" (and,
// in every other case, of the previous list "md5filesdatacmp.dat") scanned by
// the engine's resource update, in process:
//
//   mutate_checksum_lists <count> <seed> <work folder>
//
// The game folder holds a client, a library, its settings, a resource under
// "maindata/" and a program file of the version script; the seed list names
// them (some with their MD5, some with another), a file that is missing, and,
// as a hostile server would, files beside the game folder (by a key that is a
// path, and by the key of a program file that reaches outside). Each case
// lays the folder out afresh and runs the scan (CUpdateGameResStatus::Work)
// on this thread, in each scan mode in turn (the full check too); the downloads it
// starts go to a local port where nothing answers and end with the state.
// Then nothing beside the game folder may have changed. Prints one line per
// case and a summary; a crash or hang shows as a missing summary.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/byte_mutation.h"
#include "bench/case_folder.h"
#include "report/engine_event_queue.h"
#include "bench/scan_reports.h"
#include "release/patch_list.h"
#include "release/release_records.h"
#include "status/update_game_res_status.h"
#include "digest/file_digest.h"

namespace {

std::string Md5(const std::string& bytes) { return Md5HexOfBytes(bytes.data(), bytes.size()); }

struct GameFile {
  std::string path;     // relative to the game folder
  std::string content;  // as laid out
  std::string listed;   // content the list names for it
};

const std::vector<GameFile>& GameFiles() {
  static const std::vector<GameFile> files = {
      {"voxapc.exe", "client", "client"},
      {"game.dll", "library", "library v2"},
      {"voxa.cfg", "<Config/>", "server settings"},
      {"bin\\tool.exe", "tool", "tool v2"},
      {"maindata\\" + Md5("data\\map.dat"), "map", "map v2"},
  };
  return files;
}

std::string Record(const std::string& key, const std::string& contentMd5) {
  return ChecksumRecordBytes({key, contentMd5, true});
}

std::string SeedList() {
  std::string list;
  for (const GameFile& file : GameFiles()) {
    const bool resource = file.path.compare(0, 9, "maindata\\") == 0;
    list += Record(resource ? file.path.substr(9) : Md5(file.path), Md5(file.listed));
  }
  list += Record(Md5("data\\missing.dat"), Md5("missing"));
  list += ChecksumRecordBytes({Md5("data\\off.dat"), Md5("off"), false});
  list += Record("..\\sentinel\\outside.txt", Md5("hostile"));
  list += Record(Md5("..\\sentinel\\game.dll"), Md5("hostile"));
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mutate_checksum_lists <count> <seed> <work folder>\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  bench::CaseFolder folder(argv[3]);
  const std::string seed = SeedList();
  CPatchList patchList;
  patchList.programFiles = {"bin\\tool.exe", "..\\sentinel\\game.dll"};
  StateContext states;  // no host window: the reports go nowhere
  int ended = 0, escaped = 0;
  for (int i = 0; i < count; ++i) {
    folder.Reset();
    for (const GameFile& file : GameFiles()) bench::WriteBytes(file.path, file.content);
    bench::WriteBytes("configload.ini",
                      "[OPTION]\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:9/\r\n"
                      "SERVERVER_FILENAME_URL2=http://127.0.0.1:9/\r\n");
    bench::WriteBytes("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.2\r\n");
    bench::WriteBytes("md5filesdata.dat", Mutate(seed, random));
    if (i % 2 == 1) bench::WriteBytes("md5filesdatacmp.dat", Mutate(seed, random));
    // Each mode twice in turn, once without and once with a previous list.
    const ScanMode modes[] = {ScanMode::kListed, ScanMode::kUpdate, ScanMode::kFull};
    auto* status = new CUpdateGameResStatus(&states, CVersion("1.0.0.3"), &patchList, modes[i / 2 % 3]);
    status->Work();
    delete status;  // aborts and waits for the downloads it started
    const bool done = bench::DrainScanReports();
    if (done) ++ended;
    const bool outside = folder.ChangedOutside();
    if (outside) ++escaped;
    std::printf("%d %s%s\n", i, done ? "updateend" : "fetching", outside ? " WROTE-OUTSIDE" : "");
    std::fflush(stdout);
  }
  std::printf(
      "summary checksum lists: %d cases, %d with nothing to fetch, %d fetching, %d wrote outside the game "
      "folder\n",
      count, ended, count - ended, escaped);
  return escaped ? 1 : 0;
}
