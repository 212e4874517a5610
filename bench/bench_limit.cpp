// bench_limit <folder> <url>...: downloads every url at once, each on a thread
// of its own with the update's downloader (CDownReal) into <folder>, under the
// bandwidth limit the current folder's gameconfig.ini or configbase.ini sets
// (DOWNLOAD_LIMIT_KIB). Prints per download "download_<i>_bytes=" and
// "download_<i>_ms=", then the common bench lines.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "transfer/down_real.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_limit <folder> <url>...\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int count = argc - 2;
  std::vector<long long> bytes(static_cast<size_t>(count), 0);
  std::vector<double> ms(static_cast<size_t>(count), 0);
  std::vector<char> ok(static_cast<size_t>(count), 0);
  const double start = bench::NowMs();
  {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
      threads.emplace_back([&, i] {
        CDownReal downloader(nullptr);
        const std::string path = folder + "\\download-" + std::to_string(i) + ".bin";
        const double begin = bench::NowMs();
        ok[static_cast<size_t>(i)] = DownloadToFile(path.c_str(), &downloader, argv[i + 2]);
        ms[static_cast<size_t>(i)] = bench::NowMs() - begin;
        bytes[static_cast<size_t>(i)] = downloader.Received();
        if (!ok[static_cast<size_t>(i)]) {
          std::fprintf(stderr, "download %d failed: status %ld, %s\n", i, downloader.ResponseCode(),
                       downloader.ErrorText());
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  bool all = true;
  for (int i = 0; i < count; ++i) {
    std::printf("download_%d_bytes=%lld\ndownload_%d_ms=%.0f\n", i, bytes[static_cast<size_t>(i)], i,
                ms[static_cast<size_t>(i)]);
    all = all && ok[static_cast<size_t>(i)];
  }
  return bench::Report(all, bench::NowMs() - start);
}
