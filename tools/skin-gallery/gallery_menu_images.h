// The images of the gallery's menu, progress bars, sliders and tabs, drawn
// by the gallery itself.
#pragma once
#include <string>

namespace gallery {

struct MenuImageFiles {
  std::wstring menuBar, menuBack, menuHover, menuSeparator, menuCheck, menuArrow, menuIcon, menuIconSelected;
  std::wstring progressBack, progressStep, progressFloat;
  std::wstring sliderBack, sliderDisabled, sliderTrace, sliderButton;
  std::wstring tabBack, tabNormal, tabHover, tabSelected, tabArrowHover, tabArrowPressed, tabIcon, tabIconSelected;
};

// Writes the PNG files into `folder` (which must exist).
MenuImageFiles WriteMenuImageFiles(const std::wstring& folder);

}  // namespace gallery
