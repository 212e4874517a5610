// bench_unzip <archive> <folder>: extracts a zip with CZipFile into the
// folder, for comparison with miniunz -x -o <archive> -d <folder>.
#include <windows.h>

#include <cstdio>

#include "bench/bench_support.h"
#include "archive/zip_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_unzip <archive> <folder>\n");
    return 2;
  }
  if (!SetCurrentDirectoryA(argv[2])) {
    std::fprintf(stderr, "cannot enter %s\n", argv[2]);
    return 2;
  }
  const double start = bench::NowMs();
  bool ok = false;
  {
    CZipFile zip;
    ok = zip.Open(argv[1]) && zip.ExtractAll(nullptr);
    if (!ok) std::fprintf(stderr, "extraction failed:%s\n", zip.Message().c_str());
  }
  return bench::Report(ok, bench::NowMs() - start);
}
