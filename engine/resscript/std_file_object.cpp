/*
 * Implements CStdFileObject2 over a C stdio stream held in a StdioFile handle. Open creates the
 * stream. Read, write and seek calls act on it and return 0 when it is not open, except Tell,
 * which returns -1. Close or destruction drops the stream. GetLength and Exists also answer for a
 * closed file by opening a temporary read handle on the path. A failed Open is reported through
 * ResDebugPrint with errno's number and text.
 */
#include "resscript/std_file_object.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "resscript/res_debug_output.h"

CStdFileObject2::CStdFileObject2(const char* path) : path_(path ? path : "") {}

CStdFileObject2::~CStdFileObject2() { Close(); }

int CStdFileObject2::Open(const char* mode) {
  // Opening a file that is already open keeps the existing stream and ignores the new mode.
  if (stream_.get()) return 1;
  stream_ = StdioFile::Open(path_.c_str(), mode);
  if (stream_.get()) return 1;
  // errno is saved before snprintf or strerror can change it.
  const int code = errno;
  char message[1024];
  std::snprintf(message, sizeof message, "IOERROR(%d): %s(%s)\r\n", code, std::strerror(code), path_.c_str());
  ResDebugPrint(message);
  return 0;
}

int CStdFileObject2::Close() {
  stream_.reset();
  return 1;
}

int CStdFileObject2::Read(void* buf, int len) {
  if (!stream_ || !buf || len <= 0) return 0;
  return static_cast<int>(std::fread(buf, 1, static_cast<size_t>(len), stream_.get()));
}

int CStdFileObject2::Write(const void* data, int len) {
  if (!stream_ || len < 0 || (!data && len > 0)) return 0;
  // A zero-length write succeeds without touching the stream. Otherwise the result is 1 only when
  // every byte was written.
  if (len == 0) return 1;
  return std::fwrite(data, 1, static_cast<size_t>(len), stream_.get()) == static_cast<size_t>(len);
}

char* CStdFileObject2::ReadLine(char* buf, int size) {
  if (!stream_ || !buf || size <= 0) return nullptr;
  char* line = std::fgets(buf, size, stream_.get());
  // A read error that is not end of file is cleared so later reads can try again, but the caller
  // still gets null for this call.
  if (!line && std::ferror(stream_.get()) && !std::feof(stream_.get())) std::clearerr(stream_.get());
  return line;
}

int CStdFileObject2::WriteString(const char* text) {
  if (!stream_ || !text) return 0;
  return std::fputs(text, stream_.get()) >= 0;
}

int CStdFileObject2::Seek(int offset, int whence) { return stream_ && std::fseek(stream_.get(), offset, whence) == 0; }

int CStdFileObject2::SeekToBegin() { return Seek(0, SEEK_SET); }

int CStdFileObject2::SeekToEnd() { return Seek(0, SEEK_END); }

int CStdFileObject2::Tell() { return stream_ ? static_cast<int>(std::ftell(stream_.get())) : -1; }

int CStdFileObject2::Flush() {
  if (stream_.get()) std::fflush(stream_.get());
  return 1;
}

// Seeks to the end to measure, then back to the saved position, so an open stream keeps its place.
int CStdFileObject2::GetLength() {
  if (stream_.get()) {
    const long position = std::ftell(stream_.get());
    std::fseek(stream_.get(), 0, SEEK_END);
    const long length = std::ftell(stream_.get());
    std::fseek(stream_.get(), position, SEEK_SET);
    return static_cast<int>(length);
  }
  // For a closed file, a temporary "rb" handle measures the file on disk; a file that cannot be
  // opened gives 0.
  StdioFile probe = StdioFile::Open(path_.c_str(), "rb");
  if (!probe) return 0;
  std::fseek(probe.get(), 0, SEEK_END);
  return static_cast<int>(std::ftell(probe.get()));
}

// Flushes buffered writes first, then moves the position to length and truncates through the
// descriptor. The position is left at length.
int CStdFileObject2::SetLength(int length) {
  if (!stream_ || length < 0) return 0;
  std::fflush(stream_.get());
  if (std::fseek(stream_.get(), length, SEEK_SET) != 0) return 0;
  return ftruncate(fileno(stream_.get()), length) == 0;
}

const char* CStdFileObject2::GetFileName() {
  // Only a backslash counts as a separator: "dir\a.txt" gives "a.txt", and a path split with '/'
  // comes back whole.
  const size_t slash = path_.rfind('\\');
  return path_.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Copies the name without its last extension, so "a.b.txt" gives "a.b". buf must hold the name
// plus its terminator.
int CStdFileObject2::GetFileTitle(char* buf) {
  if (!buf) return 0;
  std::string name = GetFileName();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  std::memcpy(buf, name.c_str(), name.size() + 1);
  return 1;
}

const char* CStdFileObject2::GetFilePath() { return path_.c_str(); }

int CStdFileObject2::Exists() {
  if (stream_.get()) return 1;
  return StdioFile::Open(path_.c_str(), "rb") ? 1 : 0;
}

// Deletes the object, so it must have come from new, as in SaveText when it keeps the file as the
// script's source.
int CStdFileObject2::Release() {
  delete this;
  return 1;
}
