#include "json/src/check.h"

#include <cstdio>

namespace jsonv::detail {

namespace {

// Only the file's own name: the build machine's folders do not belong in a
// shipped binary's messages.
const char* BaseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

}  // namespace

void ReportFailedCheck(const char* expression, const char* file, int line) {
  // The line ends with a line feed so that it never runs into the next
  // message on the same stream.
  std::fprintf(stderr, "[JSONV] expression '%s' failed at %s:%d -> \n", expression, BaseName(file), line);
  std::fflush(stderr);
}

}  // namespace jsonv::detail
