#pragma once
// A pack file of a chunked release: an 8-byte header, then the stored forms
// of chunks back to back, each where a manifest's chunk record says. A pack
// is served as it is; clients fetch its chunks with range requests, adjacent
// ones in one request.
//
// Names, relative to the release folder:
//   chunks/<product>-<version>.manifest      the manifest of one version
//   chunks/<product>-<version>-<n>.pack      the n-th pack (from 1) holding
//                                            the chunks that version brought
//   chunks/<product>-<version>.root          the root of its paged manifest
//   chunks/<product>-<version>.pages         the pages that version brought
#include <cstddef>
#include <cstdint>
#include <string>

namespace chunks {

inline constexpr char kPackMagic[] = "TSAPACK1";
inline constexpr std::size_t kPackHeaderSize = 8;
inline constexpr char kReleaseChunkFolder[] = "chunks";

std::string ManifestName(const std::string& product, const std::string& version);
std::string PageRootName(const std::string& product, const std::string& version);
std::string PagesName(const std::string& product, const std::string& version);
std::string PackName(const std::string& product, const std::string& version, unsigned number);

}  // namespace chunks
