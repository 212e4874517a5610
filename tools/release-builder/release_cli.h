#pragma once
// The release builder's command: arguments in, messages out, exit code back.
#include <ostream>

#include "tools/release-builder/build_progress.h"
#include <string>
#include <vector>

// Exit codes, as README.md documents them.
constexpr int kReleaseWritten = 0;      // the release is complete
constexpr int kReleaseWriteFailed = 1;  // writing failed: the folder is incomplete
constexpr int kReleaseRefused = 2;      // the input was refused: nothing was written

// The progress of a long run goes to err in the given style.
int RunReleaseBuilder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      ProgressStyle progress = ProgressStyle::kNone);
