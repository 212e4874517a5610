#pragma once
// Files named by UTF-8 paths, the form the release builder keeps every path
// of a build folder in (on Windows the C library would read the narrow path
// in the ANSI code page and miss names it cannot spell).
#include <cstdio>
#include <filesystem>
#include <string>

std::filesystem::path Utf8Path(const std::string& utf8);

// std::fopen for a UTF-8 path; mode as for fopen ("rb", "wb").
std::FILE* OpenUtf8File(const std::string& utf8, const char* mode);
