// How each byte of a key or string is written inside quotation marks.
#pragma once

#include <string>

namespace jsonv::detail {

// Appends the escaped form of the bytes to the text.
void AppendEscaped(std::string& text, const std::string& bytes);

}  // namespace jsonv::detail
