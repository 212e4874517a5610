// Which codec for the chunks of a chunked release: every file named on the
// command line (folders walked) is cut as the release builder cuts it, and
// every chunk compressed and decoded one at a time with zlib, LZMA and zstd
// at a few levels. Prints per codec the stored size against the raw size,
// the compression and decoding speed (processor time), and the decoder's peak heap use for one
// chunk (counted through each library's allocator hooks; the output buffer,
// the chunk itself, comes on top for every codec alike).
//
//   bench_chunk_codecs FILE|FOLDER...
#include <lzma.h>
#include <zlib.h>
#define ZSTD_STATIC_LINKING_ONLY  // the allocator hooks
#include <zstd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "chunks/content_chunker.h"

namespace {

// Heap use of one decoder, through the allocator hooks.
struct HeapCount {
  std::size_t now = 0, peak = 0;
  void* Take(std::size_t size) {
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::size_t) * 2));
    if (!block) return nullptr;
    block[0] = size;
    now += size;
    if (now > peak) peak = now;
    return block + 2;
  }
  void Give(void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<std::size_t*>(pointer) - 2;
    now -= block[0];
    std::free(block);
  }
};

HeapCount* g_heap = nullptr;

void* ZAlloc(void*, uInt items, uInt size) { return g_heap->Take(std::size_t{items} * size); }
void ZFree(void*, void* p) { g_heap->Give(p); }
void* ZstdAlloc(void*, std::size_t size) { return g_heap->Take(size); }
void ZstdFree(void*, void* p) { g_heap->Give(p); }
void* LzmaAlloc(void*, std::size_t items, std::size_t size) { return g_heap->Take(items * size); }
void LzmaFree(void*, void* p) { g_heap->Give(p); }

using Bytes = std::vector<unsigned char>;

struct Codec {
  std::string name;
  std::function<Bytes(const Bytes&)> encode;
  std::function<bool(const Bytes&, Bytes*)> decode;  // into a buffer of the chunk's size
};

Bytes ZlibEncode(const Bytes& in, int level) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size);
  compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level);
  out.resize(size);
  return out;
}

bool ZlibDecode(const Bytes& in, Bytes* out) {
  z_stream stream{};
  stream.zalloc = ZAlloc;
  stream.zfree = ZFree;
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<unsigned char*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out->data();
  stream.avail_out = static_cast<uInt>(out->size());
  const int rc = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  return rc == Z_STREAM_END;
}

lzma_options_lzma LzmaOptions(int preset) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, static_cast<uint32_t>(preset));
  options.dict_size = chunks::kMaxChunk;  // a chunk needs no larger dictionary
  return options;
}

Bytes LzmaEncode(const Bytes& in, int preset) {
  lzma_options_lzma options = LzmaOptions(preset);
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Bytes out(in.size() + in.size() / 2 + 4096);
  std::size_t written = 0;
  if (lzma_raw_buffer_encode(filters, nullptr, in.data(), in.size(), out.data(), &written, out.size()) != LZMA_OK) {
    std::fprintf(stderr, "lzma encode failed\n");
    std::exit(1);
  }
  out.resize(written);
  return out;
}

bool LzmaDecode(const Bytes& in, Bytes* out) {
  lzma_options_lzma options = LzmaOptions(6);
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_allocator allocator = {LzmaAlloc, LzmaFree, nullptr};
  std::size_t inPos = 0, outPos = 0;
  const lzma_ret rc =
      lzma_raw_buffer_decode(filters, &allocator, in.data(), &inPos, in.size(), out->data(), &outPos, out->size());
  return (rc == LZMA_OK || rc == LZMA_STREAM_END) && outPos == out->size();
}

Bytes ZstdEncode(const Bytes& in, int level) {
  Bytes out(ZSTD_compressBound(in.size()));
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, 18);
  const std::size_t written = ZSTD_compress2(cctx, out.data(), out.size(), in.data(), in.size());
  ZSTD_freeCCtx(cctx);
  out.resize(written);
  return out;
}

bool ZstdDecode(const Bytes& in, Bytes* out) {
  ZSTD_DCtx* dctx = ZSTD_createDCtx_advanced({ZstdAlloc, ZstdFree, nullptr});
  const std::size_t written = ZSTD_decompressDCtx(dctx, out->data(), out->size(), in.data(), in.size());
  ZSTD_freeDCtx(dctx);
  return !ZSTD_isError(written) && written == out->size();
}

void AddFiles(const std::filesystem::path& path, std::vector<std::filesystem::path>* files) {
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) files->push_back(entry.path());
    }
  } else {
    files->push_back(path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) AddFiles(argv[i], &files);
  std::vector<Bytes> chunkList;
  std::uint64_t raw = 0;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t length = chunks::NextCut(bytes.data() + at, bytes.size() - at);
      chunkList.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
      raw += length;
      at += length;
    }
  }
  std::printf("%zu files, %zu chunks, %.1f MiB\n", files.size(), chunkList.size(), raw / 1048576.0);
  std::printf("%-10s %8s %12s %12s %14s\n", "codec", "stored%", "encode MB/s", "decode MB/s", "decode heap KiB");
  std::vector<Codec> codecs;
  for (int level : {6, 9}) {
    codecs.push_back(
        {"zlib-" + std::to_string(level), [level](const Bytes& b) { return ZlibEncode(b, level); }, ZlibDecode});
  }
  for (int preset : {6, 9}) {
    codecs.push_back(
        {"lzma-" + std::to_string(preset), [preset](const Bytes& b) { return LzmaEncode(b, preset); }, LzmaDecode});
  }
  for (int level : {3, 9, 12, 15, 19}) {
    codecs.push_back(
        {"zstd-" + std::to_string(level), [level](const Bytes& b) { return ZstdEncode(b, level); }, ZstdDecode});
  }
  // Processor time of this process, not wall time: the figures stay
  // comparable on a machine that other work shares.
  auto cpuSeconds = [] {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  };
  for (const Codec& codec : codecs) {
    std::uint64_t stored = 0;
    std::vector<Bytes> encoded;
    const double start = cpuSeconds();
    for (const Bytes& chunk : chunkList) encoded.push_back(codec.encode(chunk));
    const double encodeSeconds = cpuSeconds() - start;
    HeapCount heap;
    g_heap = &heap;
    const double decodeStart = cpuSeconds();
    for (std::size_t i = 0; i < chunkList.size(); ++i) {
      Bytes out(chunkList[i].size());
      // A chunk that does not shrink is stored as it is, whatever the codec.
      if (encoded[i].size() >= chunkList[i].size()) {
        stored += chunkList[i].size();
        continue;
      }
      stored += encoded[i].size();
      if (!codec.decode(encoded[i], &out) || out != chunkList[i]) {
        std::fprintf(stderr, "%s: chunk %zu does not round-trip\n", codec.name.c_str(), i);
        return 1;
      }
    }
    const double decodeSeconds = cpuSeconds() - decodeStart;
    std::printf("%-10s %7.1f%% %12.1f %12.1f %14.1f\n", codec.name.c_str(), 100.0 * stored / raw,
                raw / 1e6 / encodeSeconds, raw / 1e6 / decodeSeconds, heap.peak / 1024.0);
  }
  return 0;
}
