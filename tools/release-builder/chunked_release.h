#pragma once
// The chunked form of a release (--chunked): every file of every version cut
// into content-defined chunks, each distinct chunk stored once in the packs
// of the version that brought it, and one manifest per version listing its
// files and their chunks (chunks/ library; layout in chunks/pack_layout.h),
// in two forms: flat (one file, what engines that know chunks but not pages
// read) and paged (a root and the pages the version brought: an update
// fetches only the pages that differ, chunks/page_format.h).
// Engines that know manifests rebuild changed files from chunks they have
// plus the few they fetch; the rest keep using the patches written beside.
#include <string>
#include <vector>

#include "tools/release-builder/build_progress.h"
#include "chunks/chunk_store.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/release_plan.h"

struct ChunkedManifest {
  std::string version;  // "1.0.0.3"
  std::string name;     // relative to the release folder
  std::string sha256;   // of the manifest file, 64 lower-case hex digits
  std::string size;     // bytes, decimal
};

struct ChunkedRelease {
  bool ok = false;
  std::string error;
  std::vector<ChunkedManifest> manifests;  // oldest first
  std::vector<ChunkedManifest> pageRoots;  // the paged manifests' roots, oldest first
  std::vector<chunks::PackRef> packs;
  chunks::ChunkStoreFigures figures;
};

// `trees` holds the scanned folder of each build of the plan, in order;
// each version is one phase of `progress`.
ChunkedRelease WriteChunkedRelease(const ReleasePlan& plan, const std::vector<GameTree>& trees,
                                   BuildProgress& progress);
