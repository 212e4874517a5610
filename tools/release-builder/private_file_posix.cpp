/*
 * Creates the file with O_EXCL and mode 0600, and closes the descriptor when it cannot become a
 * stream.
 */
#include "tools/release-builder/private_file.h"

#include <fcntl.h>
#include <unistd.h>

std::FILE* CreatePrivateFile(const std::string& utf8Path) {
  const int fd = open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
}
