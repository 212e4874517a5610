#include "tools/release-builder/utf8_file.h"

#include "chunks/path_file.h"

std::filesystem::path Utf8Path(const std::string& utf8) { return std::filesystem::u8path(utf8); }

std::FILE* OpenUtf8File(const std::string& utf8, const char* mode) {
  return chunks::OpenPathFile(Utf8Path(utf8), mode);
}
