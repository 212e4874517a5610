/*
 * Computes progress values in ten-thousandths of a bar. A fetch fills the bar from 3000 to 10000
 * by bytes or files. Large files also get a value for the current block. An unknown total (0)
 * gives -1, so the caller leaves that value unchanged.
 */
#include "report/progress_values.h"

#include <algorithm>

namespace progress_values {

int Fraction(double part, double whole) {
  if (whole <= 0) return 0;
  // The result is truncated: a part of 1 in 3 gives 3333.
  return static_cast<int>(part / whole * kProgressWhole);
}

int ReceivedFraction(int64_t received, int64_t total) {
  return total == 0 ? -1 : Fraction(static_cast<double>(received), static_cast<double>(total));
}

int TransferValue(int64_t received, int64_t total) {
  if (total == 0) return -1;
  // 5 of 10 bytes gives 3000 + 7000 × 0.5 = 6500; the min stops received above total from going
  // past a whole bar.
  return std::min(kProgressWhole,
                  static_cast<int>(kTransferStart +
                                   double{kTransferSpan} * static_cast<double>(received) / static_cast<double>(total)));
}

int FilesValue(int done, int toFetch) {
  // Nothing to fetch counts as a full bar.
  if (toFetch <= 0) return kProgressWhole;
  return std::min(kProgressWhole, static_cast<int>(kTransferStart + double{kTransferSpan} * done / toFetch));
}

bool IsLargeFile(int64_t total) { return total > kLargeFileBytes; }

LargeFileProgress LargeFileValues(int64_t received, int64_t total, int done, int toFetch) {
  LargeFileProgress values{-1, 0};
  if (toFetch > 0 && total > 0) {
    // Each file already fetched is worth a whole bar and this one adds its fraction, then the sum
    // is shared over toFetch: 1 done of 4 and half of this one gives (10000 + 5000) / 4 = 3750.
    values.overall = static_cast<int>(
        (done * double{kProgressWhole} + static_cast<double>(received) / static_cast<double>(total) * kProgressWhole) /
        toFetch);
  }
  const int64_t inBlock = received % kProgressBlockBytes;
  const int64_t lastBlock = total % kProgressBlockBytes;
  // A total of 300000 bytes has two full blocks and a last block of 48342 bytes; at 260000
  // received the last-block branch runs, with 8342 bytes in the block, giving 1725.
  if (received / kProgressBlockBytes < total / kProgressBlockBytes) {
    values.block = static_cast<int>(static_cast<double>(inBlock) / kProgressBlockBytes * kProgressWhole);
  } else if (lastBlock != 0) {
    values.block = static_cast<int>(static_cast<double>(inBlock) / static_cast<double>(lastBlock) * kProgressWhole);
  }
  // A file that ends exactly on a block boundary has no shorter last block:
  // its final report shows 0 rather than dividing by zero.
  return values;
}

}  // namespace progress_values
