#pragma once
#include <string>
#include <vector>

// The non-empty pieces of text between occurrences of delimiter, in order.
// Leading characters that occur in the delimiter are skipped first; an empty
// delimiter gives the whole text as one piece.
std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter);
