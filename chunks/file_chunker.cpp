/*
 * Reads the stream into a buffer of two largest chunks, lets NextCut choose where the chunk at
 * `begin` ends and hands each chunk with its file offset to the sink, building an MD5 of every
 * byte read alongside; ok and the digest are set only after the whole stream was cut.
 */
#include "chunks/file_chunker.h"

#include <cstring>
#include <vector>

#include "codecs/md5.h"
#include "chunks/content_chunker.h"

namespace chunks {

FileChunkingResult ChunkStream(std::FILE* file, const ChunkSink& onChunk) {
  FileChunkingResult result;
  // Refilled whenever fewer than kMaxChunk bytes remain, it then holds up to 2 * kMaxChunk, so
  // NextCut always sees a full largest chunk or the file's last bytes.
  std::vector<unsigned char> buffer(2 * kMaxChunk);
  std::size_t begin = 0;  // first byte not yet in a chunk
  std::size_t end = 0;    // first byte not yet read
  bool atEnd = false;
  Md5 md5;
  for (;;) {
    // Keep at least a whole largest chunk ahead of `begin` while the file lasts.
    if (!atEnd && end - begin < kMaxChunk) {
      if (begin > 0) {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
      }
      while (!atEnd && end < buffer.size()) {
        const std::size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, file);
        if (got == 0) {
          if (std::ferror(file)) {
            result.error = "read error";
            return result;
          }
          atEnd = true;
        }
        md5.Update(buffer.data() + end, got);
        end += got;
      }
    }
    if (begin == end) break;
    const std::size_t length = NextCut(buffer.data() + begin, end - begin);
    if (!onChunk(buffer.data() + begin, length, result.size)) {
      result.error = "stopped";
      return result;
    }
    result.size += length;
    begin += length;
  }
  std::uint8_t digest[16];
  md5.Final(digest);
  static const char kDigits[] = "0123456789abcdef";
  for (std::uint8_t byte : digest) {
    result.md5.push_back(kDigits[byte >> 4]);
    result.md5.push_back(kDigits[byte & 15]);
  }
  result.ok = true;
  return result;
}

}  // namespace chunks
