// Font creation shared by the render manager: every skin font starts from
// the system's default GUI font description.
#pragma once
#include <windows.h>

namespace skin {
HFONT CreateSkinFont(const wchar_t* face, int size, bool bold, bool underline, bool italic, BYTE charset);
// The text thrown when a required font cannot be created.
extern const wchar_t* const kFontCreationFailed;
}  // namespace skin
