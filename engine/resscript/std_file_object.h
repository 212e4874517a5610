/*
 * Declares CStdFileObject2, an IFileObject bound at construction to one path on disk. A stream
 * exists only between Open and Close, so most calls need Open first.
 */
#pragma once
#include <cstdio>
#include <string>

#include "handles/file_handles.h"
#include "resscript/res_interfaces.h"

// IFileObject over the C stream functions.
class CStdFileObject2 : public IFileObject {
 public:
  explicit CStdFileObject2(const char* path);
  ~CStdFileObject2() override;

  int Open(const char* mode) override;
  int Close() override;
  int Read(void* buf, int len) override;
  int Write(const void* data, int len) override;
  char* ReadLine(char* buf, int size) override;
  int WriteString(const char* text) override;
  int Seek(int offset, int whence) override;
  int SeekToBegin() override;
  int SeekToEnd() override;
  int Tell() override;
  int Flush() override;
  int GetLength() override;
  int SetLength(int length) override;
  const char* GetFileName() override;
  int GetFileTitle(char* buf) override;
  const char* GetFilePath() override;
  int Exists() override;
  int Release() override;

 private:
  std::string path_;
  // Empty while the file is closed. The destructor empties it through Close.
  StdioFile stream_;
};
