/*
 * Splits "a=1&b=2" texts with one splitter used twice, first at '&' and then at '=' within each
 * piece.
 */
#include "flow/parameter_text.h"

#include <vector>

namespace {

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Every separator closes a piece, empty ones included: "a&&b" gives "a", "", "b".
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // Only non-empty text after the last separator is kept, so "x=1&" gives one piece and "" gives
  // none.
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

void SplitParameterText(const std::string& text, ParameterMap* parameters) {
  for (const std::string& piece : SplitAt(text, '&')) {
    const std::vector<std::string> parts = SplitAt(piece, '=');
    // "a=b=c" has three parts and "c" has one, so both are skipped; "=b" is stored under the empty
    // name.
    if (parts.size() == 2) (*parameters)[parts[0]] = parts[1];
  }
}
