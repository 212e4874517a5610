// bench_un7z <archive> <folder>: extracts a 7z archive with C7ZipFile into the
// folder, for comparison with the LZMA SDK's sample (7zdec x <archive>).
#include <windows.h>

#include <cstdio>

#include "bench/bench_support.h"
#include "archive/seven_zip_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_un7z <archive> <folder>\n");
    return 2;
  }
  if (!SetCurrentDirectoryA(argv[2])) {
    std::fprintf(stderr, "cannot enter %s\n", argv[2]);
    return 2;
  }
  const double start = bench::NowMs();
  C7ZipFile archive(argv[1]);
  const bool ok = archive.ExtractAll(nullptr);
  if (!ok) std::fprintf(stderr, "extraction failed:%s\n", archive.Message().c_str());
  return bench::Report(ok, bench::NowMs() - start);
}
