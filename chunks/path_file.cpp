/*
 * Opens a stdio file by filesystem path. On Windows it passes the wide path, widening each mode
 * character.
 */
#include "chunks/path_file.h"

#include <string>

namespace chunks {

std::FILE* OpenPathFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace chunks
