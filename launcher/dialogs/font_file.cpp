/*
 * Makes a font file usable by this process only and reports its first family name, caching the
 * answer per path so each file is added once.
 */
#include "dialogs/font_file.h"
#include <map>
#include "skin/gdiplus_include.h"

std::wstring RegisterPrivateFontFile(const std::wstring& path) {
  static std::map<std::wstring, std::wstring> registered;
  auto found = registered.find(path);
  if (found != registered.end()) return found->second;
  std::wstring family;
  if (::AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) > 0) {
    Gdiplus::PrivateFontCollection collection;
    if (collection.AddFontFile(path.c_str()) == Gdiplus::Ok && collection.GetFamilyCount() > 0) {
      Gdiplus::FontFamily first;
      INT count = 0;
      wchar_t name[LF_FACESIZE] = {};
      if (collection.GetFamilies(1, &first, &count) == Gdiplus::Ok && count == 1 &&
          first.GetFamilyName(name) == Gdiplus::Ok)
        family = name;
    }
  }
  // A failed file is cached too, with an empty name, so it is never tried again.
  registered[path] = family;
  return family;
}
