#pragma once
// The chunked update's Launch.log lines and its end marker.

namespace chunked_texts {

// The marker the chunked step posts when the patches are to be fetched
// (compared case-insensitively, whole text, like the other end markers).
inline constexpr char kMarkerTakePatches[] = "takepatches";

// "chunked path not taken: " + the reason; the patches follow.
inline constexpr char kLogNotTaken[] = "chunked path not taken: %s; the patches are used";
// Both manifests fetched and checked: installed, server version, then the
// files and chunks of the server's manifest.
inline constexpr char kLogAvailable[] =
    "chunked path available: %s -> %s (%llu files, %llu chunks); the patches are used";

}  // namespace chunked_texts
