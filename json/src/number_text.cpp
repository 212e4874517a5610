#include "json/src/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace jsonv::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(const std::string& text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// The decimal exponent of the first significant digit of a well-formed,
// unsigned number text that is not zero: 0 for 1.5, -3 for 0.002, 21 for
// 1e21. Only its sign is used, so a very long exponent saturates.
long long DecimalMagnitude(const std::string& text, std::size_t begin, std::size_t end) {
  const std::size_t integerEnd = SkipDigits(text, begin);
  std::size_t fractionBegin = integerEnd;
  std::size_t fractionEnd = integerEnd;
  if (integerEnd < end && text[integerEnd] == '.') {
    fractionBegin = integerEnd + 1;
    fractionEnd = SkipDigits(text, fractionBegin);
  }
  long long exponent = 0;
  if (fractionEnd < end) {  // "e" or "E", an optional sign, digits
    std::size_t d = fractionEnd + 1;
    const bool negative = text[d] == '-';
    if (text[d] == '+' || text[d] == '-') ++d;
    for (; d < end; ++d) {
      if (exponent < 1000000000LL) exponent = exponent * 10 + (text[d] - '0');
    }
    if (negative) exponent = -exponent;
  }
  for (std::size_t i = begin; i < integerEnd; ++i) {
    if (text[i] != '0') return static_cast<long long>(integerEnd - i - 1) + exponent;
  }
  for (std::size_t i = fractionBegin; i < fractionEnd; ++i) {
    if (text[i] != '0') return -static_cast<long long>(i - fractionBegin + 1) + exponent;
  }
  return exponent;
}

}  // namespace

void AppendNumber(std::string& text, double number) {
  if (!std::isfinite(number)) {
    text += "null";
    return;
  }
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 16);
  double readBack = 0;
  if (std::from_chars(buffer, written.ptr, readBack).ec == std::errc::result_out_of_range) {
    // Sixteen digits round the very largest doubles up past the largest
    // double, a text that could never be read back: round those toward zero.
    text += number < 0 ? "-1.797693134862315e+308" : "1.797693134862315e+308";
    return;
  }
  text.append(buffer, written.ptr);
}

bool ReadNumber(const std::string& text, std::size_t& pos, double& number) {
  const std::size_t size = text.size();
  std::size_t end = pos;
  bool negative = false;
  if (end < size && (text[end] == '+' || text[end] == '-')) {
    negative = text[end] == '-';
    ++end;
  }
  const std::size_t mantissa = end;
  end = SkipDigits(text, end);
  std::size_t digits = end - mantissa;
  if (end < size && text[end] == '.') {
    const std::size_t fraction = end + 1;
    end = SkipDigits(text, fraction);
    digits += end - fraction;
  }
  if (digits == 0) return false;
  if (end < size && (text[end] == 'e' || text[end] == 'E')) {
    // Like a stream, an exponent mark without digits spoils the whole number.
    std::size_t exponent = end + 1;
    if (exponent < size && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd == exponent) return false;
    end = exponentEnd;
  }

  // from_chars takes a minus sign but no plus sign.
  const char* first = text.data() + (text[pos] == '+' ? pos + 1 : pos);
  const char* last = text.data() + end;
  double value = 0;
  const auto read = std::from_chars(first, last, value);
  if (read.ec == std::errc::result_out_of_range) {
    if (DecimalMagnitude(text, mantissa, end) >= 0) return false;  // beyond the largest double
    value = negative ? -0.0 : 0.0;                                 // below the smallest one
  } else if (read.ec != std::errc() || read.ptr != last) {
    return false;
  }
  number = value;
  pos = end;
  return true;
}

}  // namespace jsonv::detail
