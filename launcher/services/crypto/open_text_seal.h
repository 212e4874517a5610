#pragma once
#include <string>

// The protected open text of a registration: the text's length + 1 as a
// big-endian 32-bit number, the text and its zero byte, padded to whole
// words, enciphered with XXTEA under the open-text key of
// CurrentCipherSettings() and Base64-encoded.
std::string SealOpenText(const std::string& text);

// The reverse of SealOpenText. A sealed text too short to hold two words
// gives an empty text.
std::string UnsealOpenText(const std::string& sealed);
