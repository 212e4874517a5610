// bench_verify <url> <target> <crc32 hex> <md5>: one whole download task of
// CDownManager (transfer into "<target>.tmp", CRC-32 and MD5 check, rename
// into place); the figure that matters is the peak working set.
#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "down_manager.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_verify <url> <target> <crc32 hex> <md5>\n");
    return 2;
  }
  const uint32_t crc = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16));
  const double start = bench::NowMs();
  CDownManager manager;
  manager.Setup(argv[1], argv[2], nullptr, nullptr, crc, argv[4]);
  manager.Run();
  const bool ok = manager.Status() == kDownStatusDone;
  if (!ok) std::fprintf(stderr, "download task failed (status %d)\n", manager.Status());
  return bench::Report(ok, bench::NowMs() - start);
}
