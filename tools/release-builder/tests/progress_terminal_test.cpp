// The progress style follows where the builder's messages go: a terminal
// gets the line redrawn in place, a log file or a pipe plain lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "tools/release-builder/build_progress.h"

namespace {

TEST(BuildProgressStyles, TerminalOnlyForATerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::FILE* terminal = std::fopen(ptsname(master), "w");
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(ProgressStyleOf(terminal), ProgressStyle::kTerminal);
  std::fclose(terminal);
  close(master);

  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(ProgressStyleOf(log), ProgressStyle::kPlainLines);
  std::fclose(log);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* pipe = fdopen(ends[1], "w");
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(ProgressStyleOf(pipe), ProgressStyle::kPlainLines);
  std::fclose(pipe);
  close(ends[0]);
}

}  // namespace
