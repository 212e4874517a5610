#pragma once
// The progress values the update states post, in 1/10000 (kProgressWhole).
// Fractions are computed in floating point and truncated; -1 leaves a
// fraction unchanged.
#include <cstdint>

namespace progress_values {

// A whole bar.
constexpr int kProgressWhole = 10000;
// The fetch's bar: the first part stands for the work before the transfers,
// the rest (kTransferSpan) for the bytes or files fetched.
constexpr int kTransferStart = 3000;
constexpr int kTransferSpan = kProgressWhole - kTransferStart;

// Files above this size show their progress block by block.
constexpr int64_t kLargeFileBytes = 10 * 1024 * 1024;
constexpr int64_t kProgressBlockBytes = 125829;

// part / whole; 0 when whole is not positive.
int Fraction(double part, double whole);
// received / total; -1 when the total is unknown (0).
int ReceivedFraction(int64_t received, int64_t total);
// A transfer in flight: kTransferStart + kTransferSpan x received / total, at
// most kProgressWhole; -1 when the total is unknown.
int TransferValue(int64_t received, int64_t total);
// Files fetched so far: kTransferStart + kTransferSpan x done / toFetch, at
// most kProgressWhole.
int FilesValue(int done, int toFetch);

bool IsLargeFile(int64_t total);

// A large file in flight: the overall value counts the files already fetched
// and the part of this one (-1 when there is nothing to fetch); the block
// value is the progress within the current block of kProgressBlockBytes,
// the last, shorter block measured against its own length.
struct LargeFileProgress {
  int overall;
  int block;
};
LargeFileProgress LargeFileValues(int64_t received, int64_t total, int done, int toFetch);

}  // namespace progress_values
