// bench_verify <url> <target> <crc32 hex> <md5>: one whole download task of
// CDownManager (transfer into "<target>.tmp", CRC-32 and MD5 check, rename
// into place); the figures that matter are the peak working set and the time
// from the transfer's last byte to the task's end (the check and the rename).
#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"
#include "transfer/down_manager.h"

namespace {

struct Moments {
  double lastData = 0;  // the data callback of the transfer's last block
  double finished = 0;  // the one finished call
};

void OnProgress(void* userData, CDownManager*, int64_t, int64_t, int finishedStatus) {
  Moments* moments = static_cast<Moments*>(userData);
  (finishedStatus == 0 ? moments->lastData : moments->finished) = bench::NowMs();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_verify <url> <target> <crc32 hex> <md5>\n");
    return 2;
  }
  const uint32_t crc = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16));
  const double start = bench::NowMs();
  Moments moments;
  CDownManager manager;
  manager.Setup(argv[1], argv[2], &moments, &OnProgress, crc, argv[4]);
  manager.Run();
  const bool ok = manager.Status() == kDownStatusDone;
  if (!ok) std::fprintf(stderr, "download task failed (status %d)\n", manager.Status());
  std::printf("transfer_ms=%.0f\nafter_transfer_ms=%.0f\n", moments.lastData - start,
              moments.finished - moments.lastData);
  return bench::Report(ok, bench::NowMs() - start);
}
