// bench_download <url> <file>: one file-mode transfer with Downloader, as the
// update does it, for comparison with curl.exe -o <file> <url>.
#include <cstdio>

#include "bench/bench_support.h"
#include "transfer/downloader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_download <url> <file>\n");
    return 2;
  }
  const double start = bench::NowMs();
  bool ok = false;
  {
    Downloader downloader;
    ok = DownloadToFile(argv[2], &downloader, argv[1]);
    if (!ok)
      std::fprintf(stderr, "download failed: status %ld, %s\n", downloader.ResponseCode(), downloader.ErrorText());
  }
  return bench::Report(ok, bench::NowMs() - start);
}
