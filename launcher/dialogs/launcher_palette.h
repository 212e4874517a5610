// The launcher's colours, matched to its art: one set for the login window,
// the notice boxes and the verification dialog.
#pragma once
#include <windows.h>

namespace palette {

// Where a layered window paints this colour, what lies below shows.
constexpr COLORREF kColourKey = RGB(255, 0, 255);

// Input boxes: the field, the typed text, the hint shown while empty.
constexpr COLORREF kFieldColour = RGB(247, 241, 226);
constexpr COLORREF kFieldText = RGB(60, 40, 20);
constexpr COLORREF kHintText = RGB(150, 140, 120);

// The login window's dark board: read-only lines on it, the notice line,
// the progress view's status line.
constexpr COLORREF kBoardColour = RGB(22, 31, 56);
constexpr COLORREF kBoardText = RGB(232, 224, 204);
constexpr COLORREF kNoticeText = RGB(244, 204, 112);
constexpr COLORREF kStatusText = RGB(255, 217, 135);

// On the pop-up image: labels and messages, an error line, links, and the
// light text of titles and image buttons.
constexpr COLORREF kPopupText = RGB(125, 67, 5);
constexpr COLORREF kPopupError = RGB(176, 40, 24);
constexpr COLORREF kPopupLink = RGB(40, 84, 160);
constexpr COLORREF kButtonText = RGB(255, 253, 241);

}  // namespace palette
