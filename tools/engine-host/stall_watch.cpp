/*
 * Classifies the engine's progress texts against known texts and formats, and times how long
 * nothing has changed. IsEndingText picks the texts the engine stays on, and EnginePhaseOfText
 * names the update phase for a text. StallWatch keeps the last seen text, fraction and folder sum
 * together with when they last changed. Stalled must run at every look to keep idleMs_ current,
 * and Describe reports that stored idle time and phase.
 */
#include "tools/engine-host/stall_watch.h"

#include <cstring>

#include "chunked/chunked_texts.h"
#include "report/engine_texts.h"

namespace {

bool Is(const std::string& text, const char* known) { return text == known; }

// True when the text was made from the format: equal up to its first "%".
bool IsOfFormat(const std::string& text, const char* format) {
  // Only the part before the first '%' is compared, so a format filled in with any numbers
  // matches. A format that starts with '%' has no fixed part and matches nothing.
  const char* percent = std::strchr(format, '%');
  const size_t fixed = percent ? static_cast<size_t>(percent - format) : std::strlen(format);
  return fixed > 0 && text.compare(0, fixed, format, fixed) == 0;
}

bool IsAny(const std::string& text, const char* zh, const char* en) {
  return IsOfFormat(text, zh) || IsOfFormat(text, en);
}

}  // namespace

bool IsEndingText(const std::string& text) {
  return IsAny(text, engine_texts::kDiskFullZh, engine_texts::kDiskFullEn) ||
         Is(text, engine_texts::kDecompressionFailure);
}

std::string EnginePhaseOfText(const std::string& text) {
  using namespace engine_texts;
  // The checks run in order and the first match names the phase. An empty text is read as the
  // server check.
  if (text.empty()) return "the server version check (CGetServerVerStatus)";
  if (IsAny(text, kServerUnreachableZh, kServerUnreachableEn))
    return "the server version check, retrying (CGetServerVerStatus)";
  if (Is(text, kConnecting)) return "the server version taken (ServerVersionReady), before the next state";
  if (Is(text, kMarkerFileEnd)) return "the patches fetched (\"fileend\"), before their extraction (CUnZipStatus)";
  if (Is(text, kWaitingForExtracting) || IsAny(text, kUnzipProgressZh, kUnzipProgressEn))
    return "the extraction of the patches (CUnZipStatus)";
  if (Is(text, kMarkerUnpatchEnd))
    return "the patches applied (\"unpatchend\"), before the check of the game files (CUpdateGameResStatus)";
  if (IsAny(text, kScanningZh, kScanningEn)) return "the scan of the game files (CUpdateGameResStatus)";
  if (Is(text, kUpdatingFilesZh)) return "the fetch of the game files (CUpdateGameResStatus)";
  if (Is(text, kUpdatingZh) || Is(text, kUpdatingEn) || Is(text, kLoading) ||
      IsAny(text, kUpdatingPercentZh, kUpdatingPercentEn))
    return "a download (CDownLoadStatus, CChunkedStatus or CUpdateGameResStatus)";
  if (Is(text, chunked_texts::kMarkerTakePatches)) return "the chunked update handing over to the patches";
  if (Is(text, kMarkerUpdateEnd)) return "the update ended (\"updateend\"), before the game start";
  if (IsAny(text, kStartGameZh, kStartGameEn)) return "the game start (CSelectWaitingStatus)";
  return "an unknown state";
}

bool StallWatch::Stalled(std::uint64_t nowMs, const EngineActivity& activity) {
  if (limitMs_ == 0) return false;
  // The first look counts as a change, so idle time starts there.
  const bool changed =
      !seen_ || activity.text != last_.text || activity.step != last_.step || activity.folder != last_.folder;
  if (changed) {
    seen_ = true;
    last_ = activity;
    since_ = nowMs;
  }
  idleMs_ = nowMs - since_;
  // Only strictly longer than the limit counts. With a 20000 ms limit and no change since 1000, a
  // look at 21000 gives false and one at 21001 gives true, unless the last text is an ending text.
  return idleMs_ > limitMs_ && !IsEndingText(last_.text);
}

std::string StallWatch::Describe(const std::string& lastTextUtf8) const {
  // Whole seconds, truncated: 20999 ms reads "20 s".
  return "no progress, transfer or state change for " + std::to_string(idleMs_ / 1000) + " s in " +
         EnginePhaseOfText(last_.text) + "; last text: \"" + lastTextUtf8 + "\"";
}
