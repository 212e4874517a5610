// The release builder's chunking, measured on game versions of any size:
// every file of each version folder (oldest first) is cut and stored as
// `release-builder --chunked` does it (chunks/: ChunkStream, ChunkStore), the
// packs written into a scratch release folder. Prints per version the
// chunking throughput (processor time), what the version added to the store,
// what a client updating from the version before would fetch (the stored
// size of the chunks the new version has and the old one had not) next to the
// deflate size of the changed files (what the zip patch carries), and at the
// end the store's size against full copies and the peak memory.
//
//   bench_chunk_store RELEASE-FOLDER VERSION-FOLDER...
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chunks/chunk_store.h"
#include "chunks/file_chunker.h"
#include "chunks/manifest_format.h"
#include "handles/file_handles.h"

namespace fs = std::filesystem;

namespace {

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Mib(std::uint64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

// Deflate (level 6, as the zip patches) of a file, streamed.
std::uint64_t DeflatedSize(const fs::path& path) {
  StdioFile file(std::fopen(path.c_str(), "rb"));
  z_stream stream{};
  deflateInit(&stream, 6);
  std::vector<unsigned char> in(1 << 16), out(1 << 17);
  std::uint64_t total = 0;
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    const std::size_t got = std::fread(in.data(), 1, in.size(), file.get());
    flush = got < in.size() ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(got);
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      total += out.size() - stream.avail_out;
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return total;
}

struct VersionChunks {
  std::set<chunks::ChunkId> ids;
  std::map<std::string, std::string> md5ByPath;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_chunk_store RELEASE-FOLDER VERSION-FOLDER...\n");
    return 2;
  }
  const fs::path release = argv[1];
  chunks::ChunkStore store(release, "bench");
  std::map<chunks::ChunkId, std::uint32_t> storedSize;
  VersionChunks previous;
  std::uint64_t fullCopies = 0;
  std::uint64_t manifestBytes = 0;
  std::printf("%-10s %9s %9s %10s %11s %12s %12s %9s\n", "version", "MiB", "MiB/s cpu", "chunks", "added MiB",
              "fetch MiB", "zip patch", "fetch/zip");
  for (int v = 2; v < argc; ++v) {
    const fs::path folder = argv[v];
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    const std::uint64_t storedBefore = store.Figures().packBytes;
    const std::uint64_t seenBefore = store.Figures().rawBytesSeen;
    const std::uint64_t chunksBefore = store.Figures().chunksSeen;
    VersionChunks current;
    std::uint64_t fetch = 0, zipPatch = 0;
    const double start = CpuSeconds();
    store.BeginVersion(folder.filename().string());
    chunks::CompactChunkWriter records;  // the manifest's records as the builder writes them
    std::string recordBytes;
    for (const fs::path& path : files) {
      StdioFile file(std::fopen(path.c_str(), "rb"));
      const std::string relative = path.lexically_relative(folder).generic_string();
      manifestBytes += 2 + relative.size() + 64 + 8;
      const chunks::FileChunkingResult cut =
          chunks::ChunkStream(file.get(), [&](const unsigned char* data, std::size_t size, std::uint64_t) {
            chunks::ChunkRef ref;
            if (!store.Add(data, size, &ref)) return false;
            records.Append(ref, &recordBytes);
            manifestBytes += recordBytes.size();
            recordBytes.clear();
            if (current.ids.insert(ref.id).second && v > 2 && !previous.ids.count(ref.id)) fetch += ref.storedSize;
            return true;
          });
      if (!cut.ok) {
        std::fprintf(stderr, "%s: %s %s\n", path.c_str(), cut.error.c_str(), store.Error().c_str());
        return 1;
      }
      current.md5ByPath[relative] = cut.md5;
      if (v > 2) {
        const auto old = previous.md5ByPath.find(relative);
        if (old == previous.md5ByPath.end() || old->second != cut.md5) zipPatch += DeflatedSize(path);
      }
    }
    if (!store.EndVersion()) {
      std::fprintf(stderr, "%s\n", store.Error().c_str());
      return 1;
    }
    const double seconds = CpuSeconds() - start;
    const std::uint64_t raw = store.Figures().rawBytesSeen - seenBefore;
    fullCopies += raw;
    if (v == 2) {
      std::printf("%-10s %9.1f %9.1f %10llu %11.1f %12s %12s %9s\n", folder.filename().c_str(), Mib(raw),
                  Mib(raw) / seconds, static_cast<unsigned long long>(store.Figures().chunksSeen - chunksBefore),
                  Mib(store.Figures().packBytes - storedBefore), "-", "-", "-");
    } else {
      std::printf("%-10s %9.1f %9.1f %10llu %11.1f %12.2f %12.2f %8.1f%%\n", folder.filename().c_str(), Mib(raw),
                  Mib(raw) / seconds, static_cast<unsigned long long>(store.Figures().chunksSeen - chunksBefore),
                  Mib(store.Figures().packBytes - storedBefore), Mib(fetch), Mib(zipPatch),
                  100.0 * static_cast<double>(fetch) / static_cast<double>(zipPatch));
    }
    previous = std::move(current);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const chunks::ChunkStoreFigures& figures = store.Figures();
  std::printf("store: %.1f MiB in %zu packs + %.1f MiB of manifests, against %.1f MiB for full copies (%.1f%%)\n",
              Mib(figures.packBytes), store.Packs().size(), Mib(manifestBytes), Mib(fullCopies),
              100.0 * static_cast<double>(figures.packBytes + manifestBytes) / static_cast<double>(fullCopies));
  std::printf("distinct chunks: %llu of %llu; peak memory (max RSS): %.1f MiB\n",
              static_cast<unsigned long long>(figures.chunksStored),
              static_cast<unsigned long long>(figures.chunksSeen), static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
