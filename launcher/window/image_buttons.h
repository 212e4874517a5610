// Gives the launcher's image buttons their pictures: PNG files loaded with
// their colours premultiplied, black (fully transparent) as the key colour.
#pragma once
#include <string>
#include "skin/buttonst/button_st.h"

// The pointing-hand cursor of the program's resources.
const unsigned kHandCursorResource = 8000;

// Hover, normal and pressed images (an empty or missing file leaves that
// state without image); the button is fitted to the hover image.
void SetButtonImages(CButtonST& button, const std::wstring& hover, const std::wstring& normal,
                     const std::wstring& pressed, bool handCursor);
// One image for all three states.
void SetButtonImage(CButtonST& button, const std::wstring& image, bool handCursor);
// A check box: the box in every state, the tick laid over it while checked.
void SetCheckBoxImages(CButtonST& button, const std::wstring& box, const std::wstring& tick);
