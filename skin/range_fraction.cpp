/*
 * Maps positions to pixel offsets and back, clamping both ways and using 64-bit arithmetic.
 */
#include "skin/range_fraction.h"

namespace skin {

int ScaleToRange(int pos, int lower, int upper, int length) {
  if (IsEmptyRange(lower, upper) || length <= 0) return 0;
  long long offset = static_cast<long long>(pos) - lower;
  if (offset < 0) offset = 0;
  const long long span = static_cast<long long>(upper) - lower;
  if (offset > span) offset = span;
  // Position 50 in 0 to 200 over 80 pixels gives 50 * 80 / 200 = 20.
  return static_cast<int>(offset * length / span);
}

int PositionAt(int offset, int length, int lower, int upper) {
  if (IsEmptyRange(lower, upper) || length <= 0) return lower;
  if (offset < 0) offset = 0;
  if (offset > length) offset = length;
  const long long span = static_cast<long long>(upper) - lower;
  // Offset 20 of 80 in 0 to 200 gives 50; division truncates towards lower.
  return static_cast<int>(lower + static_cast<long long>(offset) * span / length);
}

}  // namespace skin
