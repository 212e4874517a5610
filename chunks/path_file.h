#pragma once
// std::fopen for a path of any spelling (on Windows through the wide name,
// which the narrow C library functions would read in the ANSI code page).
#include <cstdio>
#include <filesystem>

namespace chunks {

std::FILE* OpenPathFile(const std::filesystem::path& path, const char* mode);

}  // namespace chunks
