#pragma once
// A manifest a chunked release offers for one of its versions, as the
// "Chunks" child of "serverver.dat" names it. Portable.
#include <cstdint>
#include <string>

#include "release/version.h"

struct ChunkManifestRef {
  CVersion version;
  std::string src;     // relative to a base URL ("chunks/tessaria-1.0.0.3.manifest")
  std::string sha256;  // 64 lower-case hexadecimal digits
  uint64_t size = 0;   // bytes, never 0
};
