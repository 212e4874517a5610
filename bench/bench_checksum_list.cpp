// bench_checksum_list <records> <work folder> [repeat]: the checksum list of a
// game of <records> files read and compared by the engine, in process:
//
//   accept   the download's check that the fetched "md5filesdata.dat" is a
//            checksum list (IsChecksumListFile)
//   compare  the resource update's scan in update mode with the previous
//            list "md5filesdatacmp.dat" equal to the new one
//            (CUpdateGameResStatus::Work on this thread): both lists read,
//            the game folder's path map built, every record compared with
//            its previous MD5 and a progress report posted for it; no file
//            differs, so no game file is read and nothing is fetched, and the
//            scan ends with "updateend"
//
// Each is run <repeat> times (default 3); prints each run, the best, the peak
// working set and whether the best compare met the target (under 1000 ms
// for 50 000 records).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "bench/case_folder.h"
#include "release/checksum_list.h"
#include "report/engine_event_queue.h"
#include "bench/scan_reports.h"
#include "release/patch_list.h"
#include "release/release_records.h"
#include "status/update_game_res_status.h"
#include "digest/file_digest.h"

namespace {

constexpr double kTargetMs = 1000;

std::string Md5(const std::string& bytes) { return Md5HexOfBytes(bytes.data(), bytes.size()); }

std::string MakeList(int records) {
  std::string list;
  list.reserve(static_cast<size_t>(records) * kChecksumRecordSize);
  char path[64];
  for (int i = 0; i < records; ++i) {
    std::snprintf(path, sizeof path, "data\\pack%03d\\file%06d.dat", i % 500, i);
    list += ChecksumRecordBytes({Md5(path), Md5(std::string("content ") + path), true});
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: bench_checksum_list <records> <work folder> [repeat]\n");
    return 2;
  }
  const int records = std::atoi(argv[1]);
  const int repeat = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;
  if (records <= 0) {
    std::fprintf(stderr, "records must be positive\n");
    return 2;
  }
  bench::CaseFolder folder(argv[2]);
  folder.Reset();
  const std::string list = MakeList(records);
  bench::WriteBytes("md5filesdata.dat", list);
  bench::WriteBytes("md5filesdatacmp.dat", list);
  bench::WriteBytes("configload.ini",
                    "[OPTION]\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:9/\r\n"
                    "SERVERVER_FILENAME_URL2=http://127.0.0.1:9/\r\n");
  CPatchList patchList;
  StateContext states;  // no host window: the reports go nowhere
  const double start = bench::NowMs();
  double bestAccept = 1e30, bestCompare = 1e30;
  bool ok = true;
  for (int run = 0; run < repeat; ++run) {
    double t = bench::NowMs();
    const bool accepted = IsChecksumListFile("md5filesdata.dat");
    const double acceptMs = bench::NowMs() - t;

    bench::WriteBytes("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.2\r\n");
    auto* status = new CUpdateGameResStatus(&states, CVersion("1.0.0.3"), &patchList, ScanMode::kUpdate);
    t = bench::NowMs();
    status->Work();
    const double compareMs = bench::NowMs() - t;
    delete status;
    const bool ended = bench::DrainScanReports();
    std::printf("run=%d accept_ms=%.1f compare_ms=%.1f accepted=%d updateend=%d\n", run + 1, acceptMs, compareMs,
                accepted ? 1 : 0, ended ? 1 : 0);
    std::fflush(stdout);
    ok = ok && accepted && ended;
    bestAccept = std::min(bestAccept, acceptMs);
    bestCompare = std::min(bestCompare, compareMs);
  }
  std::printf("records=%d\nlist_bytes=%zu\nbest_accept_ms=%.1f\nbest_compare_ms=%.1f\n", records, list.size(),
              bestAccept, bestCompare);
  std::printf("target=read and compare of 50 000 records under %.0f ms: %s\n", kTargetMs,
              records < 50000                        ? "not judged (fewer records)"
              : bestAccept + bestCompare < kTargetMs ? "met"
                                                     : "NOT MET");
  folder.ChangedOutside();  // leaves the game folder
  return bench::Report(ok, bench::NowMs() - start);
}
