/*
 * Reports the release builder's phases as progress text on a stream, either as one line redrawn in
 * place on a terminal or as throttled plain lines elsewhere. StartPhase or StartOutsidePhase opens
 * a phase, AddBytes and FileDone add to its figures, and EndPhase prints its done line; starting a
 * phase while one is open ends that one first. Show is the one place that prints, and it keeps the
 * redraw timing, the length of the terminal line and whether the open phase printed anything.
 * Elapsed time comes from the injected clock, so tests can drive it.
 */
#include "tools/release-builder/build_progress.h"

#include <chrono>
#include <filesystem>

#include "tools/progress-text/progress_text.h"
#include "tools/release-builder/utf8_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

ProgressStyle ProgressStyleOf(std::FILE* stream) {
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stream)) != 0;
#else
  const bool terminal = isatty(fileno(stream)) != 0;
#endif
  return terminal ? ProgressStyle::kTerminal : ProgressStyle::kPlainLines;
}

std::string ProgressLine(const PhaseFigures& f) {
  std::string line = f.phase + ": " + std::to_string(f.filesDone) + "/" + std::to_string(f.filesTotal) + " files, " +
                     progress_text::Bytes(f.bytesDone) + " of " + progress_text::Bytes(f.bytesTotal) + " (" +
                     std::to_string(progress_text::Percent(f.bytesDone, f.bytesTotal)) + " %), " +
                     progress_text::Rate(f.bytesDone, f.elapsedMs) + ", ";
  // Files without bytes (empty files) still move the estimate.
  return line + (f.bytesTotal > 0 ? progress_text::TimeLeft(f.bytesDone, f.bytesTotal, f.elapsedMs)
                                  : progress_text::TimeLeft(f.filesDone, f.filesTotal, f.elapsedMs));
}

std::string PhaseDoneLine(const PhaseFigures& f) {
  // Elapsed milliseconds are rounded to the nearest second: 12499 ms shows as 0:12, 12500 ms as
  // 0:13.
  return f.phase + ": " + std::to_string(f.filesDone) + " files, " + progress_text::Bytes(f.bytesDone) + " in " +
         progress_text::Duration((f.elapsedMs + 500) / 1000) + " (" + progress_text::Rate(f.bytesDone, f.elapsedMs) +
         ")";
}

FolderTotals CountFolder(const std::string& folder) {
  FolderTotals totals;
  std::error_code ec;
  fs::recursive_directory_iterator it(Utf8Path(folder), ec), end;
  // An error from opening or advancing the iterator ends the walk and keeps the totals counted so
  // far.
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::uintmax_t size = it->file_size(ec);
    ++totals.files;
    // A file whose size cannot be read still counts as a file, with no bytes; clearing the error
    // lets the walk go on.
    if (!ec) totals.bytes += size;
    ec.clear();
  }
  return totals;
}

namespace {

uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

BuildProgress::BuildProgress(std::ostream& out, ProgressStyle style, Clock clock)
    : out_(out), style_(style), clock_(clock ? std::move(clock) : Clock(SteadyMs)) {}

BuildProgress::~BuildProgress() {
  // Only a terminal line that is still being redrawn gets its closing newline; an open phase gets
  // no done line.
  if (style_ == ProgressStyle::kTerminal && lastLength_ > 0) {
    out_ << '\n';
    out_.flush();
  }
}

PhaseFigures BuildProgress::Figures() const {
  PhaseFigures figures = phase_;
  figures.elapsedMs = clock_() - phaseStart_;
  return figures;
}

void BuildProgress::StartPhase(const std::string& phase, uint64_t filesTotal, uint64_t bytesTotal) {
  Start(phase, filesTotal, bytesTotal, false);
}

void BuildProgress::StartOutsidePhase(const std::string& phase, uint64_t filesTotal, uint64_t bytesTotal) {
  Start(phase, filesTotal, bytesTotal, true);
}

void BuildProgress::Start(const std::string& phase, uint64_t filesTotal, uint64_t bytesTotal, bool outside) {
  // With style kNone no phase opens, so AddBytes, FileDone and EndPhase all return at once.
  if (!Shown()) return;
  // Ending the open phase first gives it its done line before the new phase's figures replace it.
  if (open_) EndPhase();
  phase_ = PhaseFigures();
  phase_.phase = phase;
  phase_.filesTotal = filesTotal;
  phase_.bytesTotal = bytesTotal;
  phaseStart_ = clock_();
  open_ = true;
  phaseShown_ = false;
  outside_ = outside;
  // Shown as a start, so a terminal draws the new phase at once.
  Show(false, true);
}

void BuildProgress::AddBytes(uint64_t bytes) {
  if (!open_) return;
  phase_.bytesDone += bytes;
  Show(false, false);
}

void BuildProgress::FileDone() {
  if (!open_) return;
  ++phase_.filesDone;
  Show(false, false);
}

void BuildProgress::AllDone() {
  // Prints nothing; the full totals appear in the next line shown, such as the one EndPhase
  // prints.
  phase_.filesDone = phase_.filesTotal;
  phase_.bytesDone = phase_.bytesTotal;
}

void BuildProgress::EndPhase() {
  if (!open_) return;
  Show(true, false);
  open_ = false;
}

void BuildProgress::Show(bool phaseEnds, bool phaseStarts) {
  const uint64_t now = clock_();
  const PhaseFigures figures = Figures();
  if (style_ == ProgressStyle::kTerminal) {
    // A new phase is drawn at once: the line says what runs now.
    if (!phaseEnds && !phaseStarts && shownAny_ && now - lastShown_ < kTerminalRedrawMs) return;
    std::string line = phaseEnds ? PhaseDoneLine(figures) : ProgressLine(figures);
    const std::size_t length = line.size();
    // Blank what is left of a longer line drawn before.
    if (length < lastLength_) line.append(lastLength_ - length, ' ');
    out_ << '\r' << line;
    if (phaseEnds) out_ << '\n';
    // After a done line the cursor is on a fresh line, so the next line has nothing to blank.
    lastLength_ = phaseEnds ? 0 : length;
  } else {
    if (phaseEnds) {
      // A phase whose lines were all held back gets no done line either, so the log lists only
      // phases that printed something.
      if (!phaseShown_) return;
      out_ << PhaseDoneLine(figures) << '\n';
    } else {
      // Progress lines, a normal phase start among them, are held back within kPlainLineMs of the
      // last line; only the start of an outside phase always prints.
      if (shownAny_ && now - lastShown_ < kPlainLineMs && !(phaseStarts && outside_)) return;
      out_ << ProgressLine(figures) << '\n';
    }
  }
  out_.flush();
  // Every printed line restarts the throttle window and marks the open phase as shown.
  shownAny_ = true;
  phaseShown_ = true;
  lastShown_ = now;
}
