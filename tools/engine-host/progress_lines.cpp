/*
 * Turns the engine's progress text and what the game folder shows into "progress:" lines. Look
 * runs at each tick: a text of the form "...: i/N" goes to LookAtScan, and any other text ends the
 * scan state and, when a line is due, goes to LookAtDownload. Both phases share printed_ and
 * lastLine_ through Print and Due, so lines of either phase come at most every kLineEveryMs,
 * except the scan's last-file line. The download figures count from the first look at a patch
 * file. The scan state, including the one ListedBytesSoFar call, is taken at the first text of
 * each scan.
 */
#include "tools/engine-host/progress_lines.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "tools/progress-text/progress_text.h"

namespace {

// The default Clock; only differences of its readings are used, so the steady clock's base does
// not matter.
uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole number of digits text[from, to); false when empty or not digits.
bool Number(const std::string& text, size_t from, size_t to, uint64_t* value) {
  // At most 18 digits, since 10^18 - 1 fits in uint64_t and n cannot overflow. An empty range, as
  // after "1/", is refused here.
  if (from >= to || to - from > 18) return false;
  uint64_t n = 0;
  for (size_t i = from; i < to; ++i) {
    if (!IsDigit(text[i])) return false;
    n = n * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  *value = n;
  return true;
}

// The share of a patch's bytes received, from the percentage the engine
// shows for it (30 % at the first byte, 100 % at the last); 0 when unknown.
double ReceivedShare(int percent) { return percent > 30 ? (percent - 30) / 70.0 : 0.0; }

}  // namespace

// The last ": " is taken, so colons earlier in the text are passed over. For "...: 12/40" done is
// 12 and total 40. "41/40" fails on done <= total, and "(1 / 2)" fails for want of ": ". Anything
// after the total's digits makes Number fail.
bool ScanTextCounts(const std::string& text, uint64_t* done, uint64_t* total) {
  const size_t colon = text.rfind(": ");
  if (colon == std::string::npos) return false;
  const size_t slash = text.find('/', colon);
  if (slash == std::string::npos) return false;
  return Number(text, colon + 2, slash, done) && Number(text, slash + 1, text.size(), total) && *done <= *total;
}

// Walks back over the digits before the closing '%': "Updating files 65%" gives 65. "%" fails on
// its size, "101%" on the bound, and a '%' with no digits before it on the empty range.
bool PercentOfText(const std::string& text, int* percent) {
  if (text.size() < 2 || text.back() != '%') return false;
  size_t from = text.size() - 1;
  while (from > 0 && IsDigit(text[from - 1])) --from;
  uint64_t value = 0;
  if (!Number(text, from, text.size() - 1, &value) || value > 100) return false;
  *percent = static_cast<int>(value);
  return true;
}

ProgressLines::ProgressLines(HostOutput& out, GameFolderView& folder, Clock clock)
    : out_(out), folder_(folder), clock_(clock ? std::move(clock) : Clock(SteadyMs)) {}

// Print stamps the time, so Due counts from the last line of either phase.
void ProgressLines::Print(const std::string& line, uint64_t now) {
  out_.Line("progress: " + line);
  printed_ = true;
  lastLine_ = now;
}

// The clock is read once per look, so both branches use the same time. Scan texts bypass Due here
// because LookAtScan shows the last file at once. Any other text clears scanning_, so the next
// scan restarts its clock and reads the list again.
void ProgressLines::Look(const std::string& gbkText) {
  const uint64_t now = clock_();
  uint64_t done = 0, total = 0;
  if (ScanTextCounts(gbkText, &done, &total)) {
    LookAtScan(done, total, now);
    return;
  }
  scanning_ = false;
  if (Due(now)) LookAtDownload(gbkText, now);
}

void ProgressLines::LookAtDownload(const std::string& text, uint64_t now) {
  std::string path;
  uint64_t size = 0;
  if (!folder_.PatchInFlight(&path, &size)) {
    // Forgetting the patch makes a later file, even under the same path, count from its own first
    // look.
    patch_.clear();
    return;
  }
  // A size below the first look's means the file was written again from the start.
  if (path != patch_ || size < patchBytesAtFirstLook_) {
    // A new patch, or the same one started again from its first byte.
    patch_ = path;
    patchSeenAt_ = now;
    patchBytesAtFirstLook_ = size;
  }
  const uint64_t elapsed = now - patchSeenAt_;
  // Both figures count from the first look, so a patch's first line shows 0 B/s.
  const uint64_t moved = size - patchBytesAtFirstLook_;
  std::string line = "download " + path + ": " + progress_text::Bytes(size);
  int percent = 0;
  // A percentage of 30 or below, or none, gives share 0 and the "so far" line.
  const double share = PercentOfText(text, &percent) ? ReceivedShare(percent) : 0.0;
  if (share > 0.0) {
    // Total is size / share. At 65 % the share is (65 - 30) / 70 = 0.5, so 35 MiB received means
    // about 70 MiB. Time left is taken from the bytes moved since the first look and the bytes
    // still to come.
    const uint64_t total = static_cast<uint64_t>(static_cast<double>(size) / share);
    line += " of about " + progress_text::Bytes(total) + ", " + progress_text::Rate(moved, elapsed) + ", " +
            progress_text::TimeLeft(moved, moved + (total > size ? total - size : 0), elapsed);
  } else {
    line += " so far, " + progress_text::Rate(moved, elapsed) + ", time left unknown";
  }
  Print(line, now);
}

void ProgressLines::LookAtScan(uint64_t done, uint64_t total, uint64_t now) {
  // At the first text of a scan: scanShown_ is set to UINT64_MAX so no count matches it, and the
  // list is sized once for the whole scan.
  if (!scanning_) {
    scanning_ = true;
    scanStart_ = now;
    scanShown_ = UINT64_MAX;
    listed_ = folder_.ListedBytesSoFar();
  }
  // Once N/N has been printed, further looks at it print nothing.
  if (scanShown_ == total) return;  // the last file's line was the scan's last
  if (done != total && !Due(now)) return;
  scanShown_ = done;
  const uint64_t elapsed = now - scanStart_;
  std::string line = scanWord_ + " " + std::to_string(done) + "/" + std::to_string(total) + " files";
  // Entries are running sums, so entry done-1 is the bytes through file done and the last entry is
  // the list's total. With {10, 30, 60, 100} MiB at 3/4 after 2.5 s: 60 of 100 MiB, 24 MiB/s. A
  // list of another length falls back to file counts.
  if (listed_.size() == total && total > 0) {
    const uint64_t bytesDone = done > 0 ? listed_[done - 1] : 0;
    const uint64_t bytesTotal = listed_.back();
    line += " (" + progress_text::Bytes(bytesDone) + " of " + progress_text::Bytes(bytesTotal) + " listed), " +
            progress_text::Rate(bytesDone, elapsed) + ", " + progress_text::TimeLeft(bytesDone, bytesTotal, elapsed);
  } else {
    // The list on disk is not the one the engine scans: files only.
    line += ", " + progress_text::TimeLeft(done, total, elapsed);
  }
  Print(line, now);
}
