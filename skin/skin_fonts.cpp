#include "skin/skin_fonts.h"

namespace skin {

const wchar_t* const kFontCreationFailed = L"创建字体失败";

HFONT CreateSkinFont(const wchar_t* face, int size, bool bold, bool underline, bool italic, BYTE charset) {
  LOGFONTW lf = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  if (face != nullptr) lstrcpynW(lf.lfFaceName, face, 32);  // up to 31 characters
  lf.lfHeight = -size;
  // Bold adds 700 to the default weight; kept inside the valid range.
  if (bold) lf.lfWeight = lf.lfWeight + 700 > FW_HEAVY ? FW_HEAVY : lf.lfWeight + 700;
  lf.lfUnderline = underline ? TRUE : FALSE;
  lf.lfItalic = italic ? TRUE : FALSE;
  lf.lfCharSet = charset;
  return ::CreateFontIndirectW(&lf);
}

}  // namespace skin
