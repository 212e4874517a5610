// The text form of objects and arrays.
#pragma once

#include <string>

#include "json/jsonv.h"

namespace jsonv::detail {

std::string ObjectText(const Object& object);
std::string ArrayText(const Array& array);

}  // namespace jsonv::detail
