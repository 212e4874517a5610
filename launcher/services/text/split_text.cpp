/*
 * Splits text on a delimiter string, keeping the non-empty pieces in order.
 */
#include "services/text/split_text.h"

std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  // find_first_not_of treats the delimiter as a set of characters, so only at the start are single
  // delimiter characters skipped. For ":a::b" with "::", splitting starts at index 1 and gives "a"
  // and "b".
  std::size_t position = text.find_first_not_of(delimiter);
  while (position != std::string::npos && position < text.size()) {
    const std::size_t next = text.find(delimiter, position);
    const std::size_t end = next == std::string::npos ? text.size() : next;
    // Adjacent delimiters give an empty piece, which is dropped.
    if (end > position) pieces.push_back(text.substr(position, end - position));
    if (next == std::string::npos) break;
    position = next + delimiter.size();
  }
  return pieces;
}
