#pragma once
// The release builder's progress on long runs: per phase (reading a build,
// writing a patch, copying "maindata/") the files and bytes done of the
// total, the rate and the time left.
//
// On a terminal one line is redrawn in place (at most every
// kTerminalRedrawMs) and left standing, with the phase's totals and time,
// when the phase ends. Anywhere else (a log, a pipe) plain lines, so the log
// stays readable: a progress line at most every kPlainLineMs, and one
// closing line for each phase that printed one.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

enum class ProgressStyle { kNone, kTerminal, kPlainLines };

// kTerminal when the stream is a terminal, else kPlainLines.
ProgressStyle ProgressStyleOf(std::FILE* stream);

struct PhaseFigures {
  std::string phase;
  uint64_t filesDone = 0, filesTotal = 0;
  uint64_t bytesDone = 0, bytesTotal = 0;
  uint64_t elapsedMs = 0;
};

// "base patch: 1200/6000 files, 512.0 MiB of 1.00 GiB (50 %), 85.3 MiB/s, 0:07 left"
std::string ProgressLine(const PhaseFigures& figures);
// "base patch: 6000 files, 1.00 GiB in 0:12 (85.3 MiB/s)"
std::string PhaseDoneLine(const PhaseFigures& figures);

// The files and bytes under a folder (what reading it will go through);
// folders that cannot be read count nothing (reading them reports why).
struct FolderTotals {
  uint64_t files = 0;
  uint64_t bytes = 0;
};
FolderTotals CountFolder(const std::string& folder);

class BuildProgress {
 public:
  using Clock = std::function<uint64_t()>;  // milliseconds on any steady scale
  static constexpr uint64_t kTerminalRedrawMs = 200;
  static constexpr uint64_t kPlainLineMs = 5000;

  // Without a clock the process's steady clock is used.
  BuildProgress(std::ostream& out, ProgressStyle style, Clock clock = Clock());
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;
  // A phase still open (a failed run) is not shown as done; a line drawn on
  // the terminal is finished, so the error follows on a line of its own.
  ~BuildProgress();

  bool Shown() const { return style_ != ProgressStyle::kNone; }
  void StartPhase(const std::string& phase, uint64_t filesTotal, uint64_t bytesTotal);
  // A phase whose work runs elsewhere (the 7-Zip program) and reports nothing
  // back: its first line is printed in every style, so that a log shows what
  // the builder waits for, and its end gets a done line.
  void StartOutsidePhase(const std::string& phase, uint64_t filesTotal, uint64_t bytesTotal);
  void AddBytes(uint64_t bytes);
  void FileDone();
  // A phase whose work ran elsewhere (the 7-Zip program): all of it done.
  void AllDone();
  void EndPhase();

 private:
  void Start(const std::string& phase, uint64_t filesTotal, uint64_t bytesTotal, bool outside);
  void Show(bool phaseEnds, bool phaseStarts);
  PhaseFigures Figures() const;

  std::ostream& out_;
  ProgressStyle style_;
  Clock clock_;
  PhaseFigures phase_;
  bool open_ = false;
  uint64_t phaseStart_ = 0;
  bool shownAny_ = false;       // a line was printed at all
  uint64_t lastShown_ = 0;      // when the last line was printed
  bool phaseShown_ = false;     // the open phase printed a line
  bool outside_ = false;        // the open phase runs elsewhere
  std::size_t lastLength_ = 0;  // of the line on the terminal, to blank its rest
};
