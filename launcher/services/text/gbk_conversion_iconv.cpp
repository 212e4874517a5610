// Native build of GbkToUtf8: the host's iconv.
#include <iconv.h>

#include <cerrno>

#include "services/text/gbk_conversion.h"

std::string GbkToUtf8(const std::string& gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out;
  char chunk[4096];
  char* in = const_cast<char*>(gbk.data());
  std::size_t inLeft = gbk.size();
  while (inLeft > 0) {
    char* outPtr = chunk;
    std::size_t outLeft = sizeof(chunk);
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or incomplete sequence: skip one byte and go on.
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}
