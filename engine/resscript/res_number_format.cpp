/*
 * Reformats printf "%.10g" output so it matches the text _gcvt writes.
 */
#include "resscript/res_number_format.h"

#include <cstdio>
#include <cstdlib>

namespace resscript {

std::string FormatLikeGcvt(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  std::string text = buffer;
  // Text with no digit, such as inf or nan, is returned as printed.
  if (text.find_first_of("0123456789") == std::string::npos) return text;  // inf, nan
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  // A point is added when absent: 3 becomes "3.", and 1e+20 becomes "1.e+020" once the exponent is
  // padded.
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  if (e == std::string::npos) return mantissa;
  const std::string exponent = text.substr(e + 1);  // sign and digits
  const char sign = exponent[0];
  std::string digits = exponent.substr(1);
  while (digits.size() < 3) digits.insert(0, "0");
  return mantissa + 'e' + sign + digits;
}

}  // namespace resscript
