#pragma once
// Splitting of parameter texts "a=1&b=2" into pairs.
#include <map>
#include <string>

using ParameterMap = std::map<std::string, std::string>;

// Splits text at "&" (empty pieces count, a trailing empty piece is dropped)
// and each piece at "="; a piece of exactly two parts stores name = value,
// later values replacing earlier ones; other pieces are ignored.
void SplitParameterText(const std::string& text, ParameterMap* parameters);
