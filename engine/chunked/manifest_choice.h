#pragma once
// Whether an update can take the chunked path: the release must offer a
// manifest for the installed version (which says what the local files are
// made of) and one for the server's version (what to rebuild). Portable.
#include <string>
#include <vector>

#include "release/chunk_manifest_ref.h"
#include "release/version.h"

struct ManifestChoice {
  ChunkManifestRef installed;
  ChunkManifestRef server;
  // Both are roots of paged manifests (chunks/page_format.h): the update
  // fetches only the pages that differ. Else both are flat manifests.
  bool paged = false;
  std::string whyNot;  // the reason for the patches (for Launch.log); empty when both are offered

  bool Taken() const { return whyNot.empty(); }
};

// The manifest `offered` has for `version` (with a usable local path), or null.
const ChunkManifestRef* OfferedManifest(const std::vector<ChunkManifestRef>& offered, const CVersion& version);

// basePatchPending: the update still fetches the base patch, so nothing of
// the installed version is on the disk yet.
ManifestChoice ChooseManifests(const std::vector<ChunkManifestRef>& offered, const CVersion& installed,
                               const CVersion& server, bool basePatchPending);

// The paged manifests when the release offers a root for both versions,
// else the flat ones (a release built before pages offers only those); the
// reason for the patches is the flat choice's.
ManifestChoice ChooseChunkedPath(const std::vector<ChunkManifestRef>& pageRoots,
                                 const std::vector<ChunkManifestRef>& manifests, const CVersion& installed,
                                 const CVersion& server, bool basePatchPending);

// Where a manifest is kept while the update runs: "update\" and the last
// piece of its source. Empty for a source without a usable last piece.
std::string ManifestLocalPath(const ChunkManifestRef& manifest);

// The manifest of the version the last chunked update recorded, kept after
// it so that the next update fetches only the new version's. It is used
// again only when its SHA-256 and size are those the release names for the
// installed version (manifest_fetch.h). Its name ends in none of the
// extensions a new run clears from "update\".
inline constexpr char kKeptManifestPath[] = "update\\installed.chunks";
