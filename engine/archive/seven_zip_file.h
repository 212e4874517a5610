#pragma once
// A 7z archive extracted into the game folder (the current folder).
#include <string>

#include "archive/unzip_sink.h"

class C7ZipFile {
 public:
  explicit C7ZipFile(const char* path) : path_(path ? path : "") {}
  virtual ~C7ZipFile() = default;
  C7ZipFile(const C7ZipFile&) = delete;
  C7ZipFile& operator=(const C7ZipFile&) = delete;

  // Opens the archive, extracts every entry relative to the current folder
  // under its exact Unicode name (replacing existing files) and closes it again. The sink (may be null)
  // gets OnUnzipProgress(count, 0, null) once, then for every entry
  // IsUnzipCancelled and OnUnzipProgress(count, i + 1, name in the ANSI code
  // page). A cancel ends the extraction unfinished: false, with Cancelled()
  // true and the message left as it was; so does IsUnzipStopRequested,
  // asked before each piece (at most 1 MiB) of an entry is written. On other failures the message
  // is " " followed by the archive path (not opened), the failed entry's name,
  // or one of "can not open output file", "can not write output file",
  // "can not close output file".
  bool ExtractAll(IUnZipSink* sink);

  const std::string& Message() const { return message_; }
  // The last ExtractAll ended because the sink asked it to, not on an error.
  bool Cancelled() const { return cancelled_; }
  // The last extraction failed because the disk was full (an output file
  // could not be created or written for want of space).
  bool OutOfSpace() const { return outOfSpace_; }

 private:
  std::string path_;
  std::string message_;
  bool cancelled_ = false;
  bool outOfSpace_ = false;
};
