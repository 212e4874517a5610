// Colours of a 32-bit image multiplied by their alpha, as layered windows and
// the image buttons want them.
#pragma once
#include <cstdint>

// Rows are `pitch` bytes apart (negative for an image stored bottom-up from
// `bits`); pixels are blue, green, red, alpha. Each colour byte becomes
// colour * alpha / 255, truncated; alpha stays.
void PremultiplyAlpha(std::uint8_t* bits, int pitch, int width, int height);
