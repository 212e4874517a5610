/*
 * Multiplies each pixel's three colour bytes by its alpha, in place.
 */
#include "dialogs/premultiply.h"

void PremultiplyAlpha(std::uint8_t* bits, int pitch, int width, int height) {
  if (bits == nullptr || width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y) {
    // intptr_t keeps a negative pitch correct for bottom-up images.
    std::uint8_t* pixel = bits + static_cast<std::intptr_t>(y) * pitch;
    for (int x = 0; x < width; ++x, pixel += 4) {
      const unsigned alpha = pixel[3];
      // Truncates: colour 200 with alpha 128 gives 25600 / 255 = 100.
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(pixel[c] * alpha / 255u);
    }
  }
}
