// What a failed read hands back: 0, an empty string, false or an empty
// container. The values are built once and never change.
#pragma once

#include "json/jsonv.h"

namespace jsonv::detail {

template <typename T>
const T& DefaultOf() {
  static const T empty{};
  return empty;
}

}  // namespace jsonv::detail
