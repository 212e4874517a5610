/*
 * For example, 2560x1440 is landscape and wider than 1920, so it scales by 1440*1.5/1920 = 1.125.
 */
#include "dialogs/ui_scale.h"

float ComputeUiScaleFor(int screenWidth, int screenHeight) {
  if (screenWidth > 1920 && screenWidth > screenHeight) return static_cast<float>(screenHeight) * 1.5f / 1920.0f;
  if (screenHeight > 1680 && screenHeight > screenWidth) return static_cast<float>(screenWidth) * 1.5f / 1680.0f;
  return 1.0f;
}
