// Reading JSON text into an Object.
#pragma once

#include <string>

#include "json/jsonv.h"

namespace jsonv::detail {

// Containers nest at most this deep (the outermost object counts as the
// first level). Deeper text fails to parse instead of exhausting the stack of
// a worker thread.
constexpr int kMaxNestingDepth = 512;

// Reads an object from the start of the text into the (empty) object; returns
// false when the text does not hold one, leaving what was read so far.
bool ParseObject(const std::string& text, Object& object);

}  // namespace jsonv::detail
