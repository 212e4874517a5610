/*
 * Builds the file names under kReleaseChunkFolder by joining product and version with "-" and an
 * extension, unchecked: PackName("game", "1.0", 2) gives "chunks/game-1.0-2.pack".
 */
#include "chunks/pack_layout.h"

namespace chunks {

std::string ManifestName(const std::string& product, const std::string& version) {
  return std::string(kReleaseChunkFolder) + "/" + product + "-" + version + ".manifest";
}

std::string PageRootName(const std::string& product, const std::string& version) {
  return std::string(kReleaseChunkFolder) + "/" + product + "-" + version + ".root";
}

std::string PagesName(const std::string& product, const std::string& version) {
  return std::string(kReleaseChunkFolder) + "/" + product + "-" + version + ".pages";
}

// The number is written as given; the layout counts packs from 1.
std::string PackName(const std::string& product, const std::string& version, unsigned number) {
  return std::string(kReleaseChunkFolder) + "/" + product + "-" + version + "-" + std::to_string(number) + ".pack";
}

}  // namespace chunks
