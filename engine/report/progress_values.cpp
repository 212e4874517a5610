#include "report/progress_values.h"

#include <algorithm>

namespace progress_values {

int Fraction(double part, double whole) {
  if (whole <= 0) return 0;
  return static_cast<int>(part / whole * 10000);
}

int ReceivedFraction(int64_t received, int64_t total) {
  return total == 0 ? -1 : Fraction(static_cast<double>(received), static_cast<double>(total));
}

int TransferValue(int64_t received, int64_t total) {
  if (total == 0) return -1;
  return std::min(10000, static_cast<int>(3000 + 7000.0 * static_cast<double>(received) / static_cast<double>(total)));
}

int FilesValue(int done, int toFetch) {
  if (toFetch <= 0) return 10000;
  return std::min(10000, static_cast<int>(3000 + 7000.0 * done / toFetch));
}

bool IsLargeFile(int64_t total) { return total > kLargeFileBytes; }

LargeFileProgress LargeFileValues(int64_t received, int64_t total, int done, int toFetch) {
  LargeFileProgress values{-1, 0};
  if (toFetch > 0 && total > 0) {
    values.overall = static_cast<int>(
        (done * 10000.0 + static_cast<double>(received) / static_cast<double>(total) * 10000.0) / toFetch);
  }
  const int64_t inBlock = received % kProgressBlockBytes;
  const int64_t lastBlock = total % kProgressBlockBytes;
  if (received / kProgressBlockBytes < total / kProgressBlockBytes) {
    values.block = static_cast<int>(static_cast<double>(inBlock) / kProgressBlockBytes * 10000);
  } else if (lastBlock != 0) {
    values.block = static_cast<int>(static_cast<double>(inBlock) / static_cast<double>(lastBlock) * 10000);
  }
  // A file that ends exactly on a block boundary has no shorter last block:
  // its final report shows 0 rather than dividing by zero.
  return values;
}

}  // namespace progress_values
