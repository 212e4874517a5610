// Numbers as text, independent of the C locale: the decimal point is always
// ".", whatever locale the host program set.
#pragma once

#include <string>

namespace jsonv::detail {

// Appends the number as printf's "%.16g" writes it in the "C" locale.
// Infinities and NaN have no JSON form: they are written as null.
void AppendNumber(std::string& text, double number);

// Reads a number at pos the way a stream extracts a double: an optional sign,
// digits with an optional point (at least one digit), an optional exponent
// ("e" or "E", optional sign, digits). On success sets number, moves pos past
// it and returns true. A malformed number or one beyond the range of a double
// fails and leaves pos alone; one too small for a double reads as zero.
bool ReadNumber(const std::string& text, std::size_t& pos, double& number);

}  // namespace jsonv::detail
