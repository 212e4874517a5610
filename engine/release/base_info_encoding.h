#pragma once
// Decoding of the "baseinfo" parameter: Base64 with the standard alphabet and
// "*" as the fill character.
#include <cstddef>
#include <string>

// The largest decoded "baseinfo" the engine accepts (its classic buffer held
// 4096 bytes with the terminating zero); a longer value counts as invalid.
constexpr size_t kMaxBaseInfoBytes = 4095;

// Tab, LF, CR and space are skipped; any other character outside the
// alphabet, a character after the fill, or a lone last character fails.
bool DecodeBaseInfo(const std::string& text, std::string* out, size_t maxBytes = kMaxBaseInfoBytes);
