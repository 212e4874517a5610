/*
 * Decides whether an update can rebuild files from chunk manifests, and which two manifests it
 * takes. ChooseChunkedPath tries the paged roots first and falls back to the flat manifests. For
 * each list it calls ChooseManifests, which makes its refusals in a fixed order and then looks up
 * one manifest per version with OfferedManifest. A manifest counts only when ManifestLocalPath
 * gives it a place in "update\".
 */
#include "chunked/manifest_choice.h"

#include "game/game_path.h"

namespace {

// Two versions are equal when neither sorts before the other, so CVersion::IsLess alone decides.
bool SameVersion(const CVersion& a, const CVersion& b) { return !CVersion::IsLess(a, b) && !CVersion::IsLess(b, a); }

}  // namespace

// The first match in `offered` wins, and later entries for the same version are never looked at.
// The pointer points into `offered` and is valid only as long as that vector is.
const ChunkManifestRef* OfferedManifest(const std::vector<ChunkManifestRef>& offered, const CVersion& version) {
  for (const ChunkManifestRef& manifest : offered) {
    if (SameVersion(manifest.version, version) && !ManifestLocalPath(manifest).empty()) return &manifest;
  }
  return nullptr;
}

ManifestChoice ChooseManifests(const std::vector<ChunkManifestRef>& offered, const CVersion& installed,
                               const CVersion& server, bool basePatchPending) {
  ManifestChoice choice;
  if (offered.empty()) {
    choice.whyNot = "the release offers no manifest";
  } else if (basePatchPending) {
    choice.whyNot = "the base patch is not installed yet";
  } else if (!CVersion::IsLess(installed, server)) {
    choice.whyNot = "the installed version " + installed.Format() + " is not older than " + server.Format();
  } else if (const ChunkManifestRef* local = OfferedManifest(offered, installed)) {
    choice.installed = *local;
    // The server's manifest is looked up only after the installed one is found, so when both are
    // missing whyNot names the installed version.
    if (const ChunkManifestRef* target = OfferedManifest(offered, server)) {
      choice.server = *target;
    } else {
      choice.whyNot = "no manifest for the server version " + server.Format();
    }
  } else {
    choice.whyNot = "no manifest for the installed version " + installed.Format();
  }
  return choice;
}

ManifestChoice ChooseChunkedPath(const std::vector<ChunkManifestRef>& pageRoots,
                                 const std::vector<ChunkManifestRef>& manifests, const CVersion& installed,
                                 const CVersion& server, bool basePatchPending) {
  ManifestChoice choice = ChooseManifests(pageRoots, installed, server, basePatchPending);
  // When the paged roots fail, their whyNot is dropped and the flat choice's reason is the one
  // returned.
  if (choice.Taken()) {
    choice.paged = true;
    return choice;
  }
  return ChooseManifests(manifests, installed, server, basePatchPending);
}

std::string ManifestLocalPath(const ChunkManifestRef& manifest) {
  // Both slashes count: for src "a/b\c.chunks" the last piece is "c.chunks", and a src with no
  // slash is taken whole.
  const size_t slash = manifest.src.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? manifest.src : manifest.src.substr(slash + 1);
  // An empty name (from a trailing slash) or one IsInsideGameFolder refuses gives an empty path,
  // which OfferedManifest treats as no manifest.
  if (!IsInsideGameFolder(name)) return std::string();
  return "update\\" + name;
}
