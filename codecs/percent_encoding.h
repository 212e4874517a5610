// Percent-encoding of a value for a URL query or a form: every byte outside
// A-Z, a-z, 0-9 and "-._~" as "%" and two upper-case hexadecimal digits, so
// no typed "&", "=", "#", "+" or space can add or change a parameter.
#pragma once
#include <string>

std::string PercentEncode(const std::string& text);
