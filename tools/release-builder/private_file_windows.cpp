/*
 * Creates the file through its wide-character path with _O_EXCL, so an existing file fails, and
 * closes the descriptor when no stream can wrap it.
 */
#include "tools/release-builder/private_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "tools/release-builder/utf8_file.h"

std::FILE* CreatePrivateFile(const std::string& utf8Path) {
  const int fd =
      _wopen(Utf8Path(utf8Path).wstring().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
}
