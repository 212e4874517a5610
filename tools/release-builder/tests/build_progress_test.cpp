// The release builder's progress: the lines' figures, how often each style
// prints, and a whole release whose every phase reaches its totals. Clocks
// are stepped by hand: nothing here waits.
#include "tools/release-builder/build_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/release_writer.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BuildProgressLines, FiguresOfAPhaseInFlightAndDone) {
  PhaseFigures f;
  f.phase = "base patch";
  f.filesDone = 1200;
  f.filesTotal = 6000;
  f.bytesDone = 512ULL << 20;
  f.bytesTotal = 1ULL << 30;
  f.elapsedMs = 6000;
  EXPECT_EQ(ProgressLine(f), "base patch: 1200/6000 files, 512.0 MiB of 1.00 GiB (50 %), 85.3 MiB/s, 0:06 left");
  // Past 4 GiB, nothing done yet.
  f.phase = "reading 1.0.0.1";
  f.filesDone = 0;
  f.bytesDone = 0;
  f.bytesTotal = 9ULL << 30;
  EXPECT_EQ(ProgressLine(f), "reading 1.0.0.1: 0/6000 files, 0 B of 9.00 GiB (0 %), 0 B/s, time left unknown");
  // Empty files only: the estimate goes by files.
  f.filesDone = 10;
  f.filesTotal = 40;
  f.bytesTotal = 0;
  f.elapsedMs = 1000;
  EXPECT_EQ(ProgressLine(f), "reading 1.0.0.1: 10/40 files, 0 B of 0 B (0 %), 0 B/s, 0:03 left");
  f.phase = "maindata";
  f.filesDone = 6000;
  f.bytesDone = 5ULL << 30;
  f.elapsedMs = 64 * 1000;
  EXPECT_EQ(PhaseDoneLine(f), "maindata: 6000 files, 5.00 GiB in 1:04 (80.0 MiB/s)");
}

// A clock the test moves.
struct StepClock {
  uint64_t now = 1000;
  BuildProgress::Clock Get() {
    return [this] { return now; };
  }
};

TEST(BuildProgressStyles, PlainLinesAtMostEveryFewSecondsAndADoneLine) {
  std::ostringstream out;
  StepClock clock;
  {
    BuildProgress progress(out, ProgressStyle::kPlainLines, clock.Get());
    progress.StartPhase("base patch", 4, 4000);  // the first line of the run
    for (int i = 0; i < 4; ++i) {
      clock.now += 2000;  // a file every 2 s: a line at most every 5 s
      progress.AddBytes(1000);
      progress.FileDone();
    }
    progress.EndPhase();
    // A phase that ends before a line is due prints nothing at all.
    progress.StartPhase("maindata", 1, 10);
    clock.now += 100;
    progress.AddBytes(10);
    progress.FileDone();
    progress.EndPhase();
    // A phase of another program is named at its start whenever it starts.
    progress.StartOutsidePhase("p.7z, compressing with 7-Zip", 2, 2048);
    clock.now += 61000;
    progress.AllDone();
    progress.EndPhase();
  }
  EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                  "base patch: 0/4 files, 0 B of 3.9 KiB (0 %), 0 B/s, time left unknown",
                                  "base patch: 2/4 files, 2.9 KiB of 3.9 KiB (75 %), 500 B/s, 0:02 left",
                                  "base patch: 4 files, 3.9 KiB in 0:08 (500 B/s)",
                                  "p.7z, compressing with 7-Zip: 0/2 files, 0 B of 2.0 KiB (0 %), 0 B/s, "
                                  "time left unknown",
                                  "p.7z, compressing with 7-Zip: 2 files, 2.0 KiB in 1:01 (33 B/s)",
                              }))
      << out.str();
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

TEST(BuildProgressStyles, TerminalRedrawsOneLineInPlace) {
  std::ostringstream out;
  StepClock clock;
  {
    BuildProgress progress(out, ProgressStyle::kTerminal, clock.Get());
    progress.StartPhase("reading 1.0.0.1", 2, 2048);
    clock.now += 50;  // too soon for a redraw
    progress.AddBytes(1024);
    clock.now += 950;
    progress.FileDone();  // redrawn
    clock.now += 1000;
    progress.AddBytes(1024);  // redrawn
    progress.FileDone();      // too soon again
    progress.EndPhase();
    progress.StartPhase("maindata", 1, 1);  // left open: a failed run
  }
  const std::string first = "reading 1.0.0.1: 0/2 files, 0 B of 2.0 KiB (0 %), 0 B/s, time left unknown";
  const std::string second = "reading 1.0.0.1: 1/2 files, 1.0 KiB of 2.0 KiB (50 %), 1.0 KiB/s, 0:01 left";
  const std::string third = "reading 1.0.0.1: 1/2 files, 2.0 KiB of 2.0 KiB (100 %), 1.0 KiB/s, 0:00 left";
  const std::string done = "reading 1.0.0.1: 2 files, 2.0 KiB in 0:02 (1.0 KiB/s)";
  const std::string open = "maindata: 0/1 files, 0 B of 1 B (0 %), 0 B/s, time left unknown";
  // The shorter line blanks the rest of the longer one before it.
  EXPECT_EQ(out.str(), "\r" + first + "\r" + second + "\r" + third + "\r" + done +
                           std::string(third.size() - done.size(), ' ') + "\n\r" + open + "\n");
}

TEST(BuildProgressStyles, NoneShowsNothing) {
  std::ostringstream out;
  StepClock clock;
  BuildProgress progress(out, ProgressStyle::kNone, clock.Get());
  progress.StartPhase("base patch", 1, 1);
  clock.now += 60000;
  progress.AddBytes(1);
  progress.FileDone();
  progress.EndPhase();
  EXPECT_FALSE(progress.Shown());
  EXPECT_EQ(out.str(), "");
}

// A whole release, with a clock that moves 10 s at every look, so that every
// step of every phase prints: each phase's last line reaches its totals.
TEST(BuildProgressStyles, EveryPhaseOfAReleaseReachesItsTotals) {
  reltest::ScratchFolder root;
  const std::string sevenZip = reltest::SevenZipProgram();
  const ReleasePlan plan = reltest::FixturePlan(root, sevenZip);
  std::ostringstream out;
  uint64_t now = 0;
  ReleaseResult result;
  {
    BuildProgress progress(out, ProgressStyle::kPlainLines, [&now] { return now += 10000; });
    result = WriteRelease(plan, progress);
  }
  ASSERT_TRUE(result.ok) << result.error;
  const std::vector<std::string> lines = Lines(out.str());
  std::vector<std::string> phases = {"reading 1.0.0.1", "reading 1.0.0.2", "reading 1.0.0.3"};
  for (const ReleaseFile& archive : result.archives) {
    if (archive.name == plan.serverArchive) continue;
    if (archive.name.size() > 3 && archive.name.compare(archive.name.size() - 3, 3, ".7z") == 0) {
      phases.push_back(archive.name + ", staging");
      phases.push_back(archive.name + ", compressing with 7-Zip");
    } else {
      phases.push_back(archive.name);
    }
  }
  phases.push_back("maindata");
  std::size_t at = 0;
  for (const std::string& phase : phases) {
    // In order: progress lines, the last one at 100 % (the 7-Zip program's
    // phase has only its first: it reports nothing while it runs), then the
    // done line with every file.
    std::string last;
    for (; at < lines.size() && lines[at].rfind(phase + ": ", 0) == 0 && lines[at].find(" left") != std::string::npos;
         ++at) {
      last = lines[at];
    }
    ASSERT_LT(at, lines.size()) << phase << "\n" << out.str();
    ASSERT_FALSE(last.empty()) << phase << "\n" << out.str();
    const std::string files = last.substr(phase.size() + 2, last.find(" files") - phase.size() - 2);
    const std::string total = files.substr(files.find('/') + 1);
    if (phase.find("7-Zip") == std::string::npos) {
      EXPECT_NE(last.find(" (100 %)"), std::string::npos) << phase << "\n" << out.str();
      EXPECT_EQ(files, total + "/" + total) << last;
    }
    EXPECT_EQ(lines[at].rfind(phase + ": " + total + " files, ", 0), 0u) << lines[at];
    ++at;
  }
  EXPECT_EQ(at, lines.size()) << out.str();
}

}  // namespace
