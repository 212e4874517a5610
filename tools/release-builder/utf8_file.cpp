#include "utf8_file.h"

std::filesystem::path Utf8Path(const std::string& utf8) { return std::filesystem::u8path(utf8); }

std::FILE* OpenUtf8File(const std::string& utf8, const char* mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(Utf8Path(utf8).wstring().c_str(), wideMode.c_str());
#else
  return std::fopen(utf8.c_str(), mode);
#endif
}
