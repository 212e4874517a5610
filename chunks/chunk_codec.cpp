/*
 * Both classes keep one zstd context for their whole life and reuse it for each chunk. Encode
 * resets the context and sets its parameters again on every call, and it falls back to storing the
 * bytes unchanged when there is no context, when zstd fails, or when the frame is not smaller.
 * Decode rejects oversized chunks, unknown codecs and frames whose declared size differs before it
 * decompresses straight into the caller's buffer.
 */
#include "chunks/chunk_codec.h"

#include <zstd.h>

#include <cstring>

#include "chunks/content_chunker.h"

namespace chunks {
namespace {

// log2 of kMaxChunk: no frame of ours needs a larger window.
constexpr int kWindowLog = 16;
// A window of 2^16 = 65536 bytes covers a whole chunk, so no frame refers back further than its
// own chunk.
static_assert((std::size_t{1} << kWindowLog) == kMaxChunk, "the window covers the largest chunk");

}  // namespace

struct ChunkEncoder::Context {
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ~Context() { ZSTD_freeCCtx(cctx); }
};

ChunkEncoder::ChunkEncoder(int level) : context_(new Context), level_(level) {}
ChunkEncoder::~ChunkEncoder() = default;

ChunkCodec ChunkEncoder::Encode(const unsigned char* data, std::size_t size, std::vector<unsigned char>* out) {
  // The compression bound is zstd's worst case, so compress2 always has room for the frame.
  out->resize(ZSTD_compressBound(size));
  std::size_t written = 0;
  if (context_->cctx) {
    // The reset clears both the session and the parameters, so nothing carries over from the
    // previous chunk and the three parameters are always set afresh.
    ZSTD_CCtx_reset(context_->cctx, ZSTD_reset_session_and_parameters);
    ZSTD_CCtx_setParameter(context_->cctx, ZSTD_c_compressionLevel, level_);
    ZSTD_CCtx_setParameter(context_->cctx, ZSTD_c_windowLog, kWindowLog);
    // No checksum in the frame: the chunk's SHA-256 checks the decoded bytes.
    ZSTD_CCtx_setParameter(context_->cctx, ZSTD_c_checksumFlag, 0);
    written = ZSTD_compress2(context_->cctx, out->data(), out->size(), data, size);
  }
  // A frame that is not smaller than its input is discarded. For example, 100 bytes that compress
  // to 100 or more are stored as they are.
  if (!context_->cctx || ZSTD_isError(written) || written >= size) {
    out->assign(data, data + size);
    return ChunkCodec::kStored;
  }
  out->resize(written);
  return ChunkCodec::kZstd;
}

struct ChunkDecoder::Context {
  ZSTD_DCtx* dctx = ZSTD_createDCtx();
  ~Context() { ZSTD_freeDCtx(dctx); }
};

ChunkDecoder::ChunkDecoder() : context_(new Context) {}
ChunkDecoder::~ChunkDecoder() = default;

bool ChunkDecoder::Decode(ChunkCodec codec, const unsigned char* stored, std::size_t storedSize, std::size_t rawSize,
                          std::vector<unsigned char>* out, std::string* error) {
  // This check comes before the resize, so a damaged size never causes a large allocation.
  if (rawSize > kMaxChunk) {
    *error = "a chunk larger than " + std::to_string(kMaxChunk) + " bytes";
    return false;
  }
  out->resize(rawSize);
  if (codec == ChunkCodec::kStored) {
    if (storedSize != rawSize) {
      *error = "a stored chunk of the wrong size";
      return false;
    }
    if (rawSize) std::memcpy(out->data(), stored, rawSize);
    return true;
  }
  if (codec != ChunkCodec::kZstd) {
    *error = "an unknown chunk codec";
    return false;
  }
  if (!context_->dctx) {
    *error = "no memory for the zstd decoder";
    return false;
  }
  // Unknown or erroneous content sizes come back as very large values. Because rawSize is at most
  // kMaxChunk, they never match it and are rejected here.
  const unsigned long long declared = ZSTD_getFrameContentSize(stored, storedSize);
  if (declared != rawSize) {
    *error = "a zstd frame of the wrong size";
    return false;
  }
  // One call into the caller's buffer: the frame's content is known to fit,
  // so the decoder needs no window buffer of its own.
  const std::size_t written = ZSTD_decompressDCtx(context_->dctx, out->data(), out->size(), stored, storedSize);
  if (ZSTD_isError(written)) {
    *error = std::string("zstd: ") + ZSTD_getErrorName(written);
    return false;
  }
  // A frame can declare rawSize and still decode fewer bytes. This catches that case.
  if (written != rawSize) {
    *error = "a zstd frame that does not fill its chunk";
    return false;
  }
  return true;
}

}  // namespace chunks
