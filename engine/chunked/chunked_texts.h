#pragma once
// The chunked update's Launch.log lines and its end marker.

namespace chunked_texts {

// The marker the chunked step posts when the patches are to be fetched
// (compared case-insensitively, whole text, like the other end markers).
inline constexpr char kMarkerTakePatches[] = "takepatches";

// "chunked path not taken: " + the reason; the patches follow.
inline constexpr char kLogNotTaken[] = "chunked path not taken: %s; the patches are used";
// The plan of a chunked update: installed and server version, the files to
// rebuild, the local files whose bytes checked out, the bytes found in them,
// the stored bytes to fetch and the range requests for them.
inline constexpr char kLogTaken[] =
    "chunked path taken: %s -> %s, %u files to rebuild, %u local files checked out, %llu bytes at hand, "
    "%llu bytes to fetch in %u requests";
// A record of a step cut short between its moves was found: the count of
// files it names, each read before it is kept.
inline constexpr char kLogInterrupted[] =
    "chunked update: a step cut short was moving %u files; each is read, none trusted";
// What the chunked path would fetch (manifests or pages, and ranges) against
// the patches of the step, in bytes: taken when not more than the patches.
inline constexpr char kLogCompared[] =
    "chunked path: %llu bytes of manifests and ranges (%llu of pages), the patches %llu bytes";
// The patches listed no size: the chunked path is taken without comparing.
inline constexpr char kLogNotCompared[] =
    "chunked path: %llu bytes of manifests and ranges (%llu of pages), the patches list no size";
// The reason given with kLogNotTaken when the patches are smaller.
inline constexpr char kWhyPatchesSmaller[] =
    "the patches (%llu bytes) are smaller than manifests and ranges (%llu bytes)";
// A paged plan: the pages fetched to plan it (count, bytes, requests).
inline constexpr char kLogPages[] = "chunked path: %llu pages of %llu bytes in %llu requests compared";
// "chunked update failed: " + the reason; the patches take over.
inline constexpr char kLogFailed[] = "chunked update failed: %s; the patches are used";
// "chunked update stopped: " + the reason; a full disk: the patches would
// need more room, the fetched ranges stay for the next run.
inline constexpr char kLogDiskFull[] = "chunked update stopped: %s; the ranges fetched stay for the next run";
// Every file in place and the version recorded.
inline constexpr char kLogDone[] = "chunked update done: %s recorded";

// The repair of damaged files from chunks: the manifest could not be had
// (the reason, the count of files then fetched whole from maindata/)...
inline constexpr char kLogRepairNotTaken[] = "chunk repair not taken: %s; %s files fetched whole";
// ...a file rebuilt from its kept and fetched chunks...
inline constexpr char kLogRepaired[] = "chunk repair: %s rebuilt from its chunks";
// ...or one that could not be (its path, the reason), fetched whole.
inline constexpr char kLogRepairFailed[] = "chunk repair of %s failed: %s; the file is fetched whole";

}  // namespace chunked_texts
