#pragma once
#include <string>

namespace resscript {

// A double as the C runtime's _gcvt writes it with 10 significant digits:
// "%.10g" digits, a decimal point always present ("3." for 3), exponents with
// at least three digits ("1.e+020").
std::string FormatLikeGcvt(double value);

}  // namespace resscript
