// Where a position lies in a control's range, for the progress bar and the
// slider: both measure from the lower bound, and an empty range (equal
// bounds) has no fraction at all.
#pragma once

namespace skin {

// (pos - lower) * length / (upper - lower), held within [0, length]; 0 for an
// empty or reversed range. Computed in 64 bits: ranges may span all of int.
int ScaleToRange(int pos, int lower, int upper, int length);
// The position at `offset` of `length`: lower + offset * (upper - lower) /
// length, held within the bounds; lower when length is 0 or the range empty.
int PositionAt(int offset, int length, int lower, int upper);
// Whether the range has room for a position at all.
inline bool IsEmptyRange(int lower, int upper) { return upper <= lower; }

}  // namespace skin
