#pragma once
// A zip archive (zip64 included) extracted into the game folder.
#include <string>

#include "archive/unzip_sink.h"

class CZipFile {
 public:
  CZipFile() = default;
  virtual ~CZipFile();  // closes the archive
  CZipFile(const CZipFile&) = delete;
  CZipFile& operator=(const CZipFile&) = delete;

  // Opens the archive; its entries go below the current folder of this
  // moment. Failure: the message becomes " <path>" and no archive is open.
  bool Open(const char* path);
  bool IsOpen() const { return archive_ != nullptr || emptyArchive_; }

  // Extracts every entry, replacing existing files, and reports to the sink
  // (may be null): OnUnzipProgress(count, 0, null) once, then before each file
  // entry IsUnzipCancelled and OnUnzipProgress(count, i + 1, name). A cancel
  // ends the extraction unfinished: false, with Cancelled() true and the
  // message left as it was; so does IsUnzipStopRequested inside an entry. A failed entry leaves ", <name>" as the message
  // and false. An empty archive succeeds without a sink call.
  // Entry names are UTF-8 when the entry says so (its flag or a Unicode Path
  // field), else in the system's code page; files are created under their
  // exact Unicode names, and the sink and the message get the names in the
  // system's code page.
  bool ExtractAll(IUnZipSink* sink);

  // The file entry that an extraction would leave in the game folder as the
  // top-level file `name` (an ASCII name): the letter case ignored, as the
  // file system ignores it, "\\" and "/" alike, leading "./" components
  // dropped ("ServerVer.dat", "./serverver.dat"); of several, the last one.
  bool HasEntry(const char* name);
  // Reads that entry into memory, nothing written to disk; false when there
  // is no such entry, it is larger than maxSize, or it cannot be read whole
  // (a damaged entry fails its CRC-32 at the end).
  bool ReadEntry(const char* name, size_t maxSize, std::string* bytes);

  // The text of the last error.
  const std::string& Message() const { return message_; }
  // The last ExtractAll ended because the sink asked it to, not on an error.
  bool Cancelled() const { return cancelled_; }
  // The last extraction failed because the disk was full (an output file
  // could not be created or written for want of space).
  bool OutOfSpace() const { return outOfSpace_; }

 private:
  // False on a failure, or when the sink asked to stop inside the entry
  // (Cancelled() then).
  bool ExtractCurrentEntry(const std::wstring& target, unsigned long attributes, unsigned long dosDate,
                           IUnZipSink* sink);
  void Close();
  // Makes the entry of HasEntry the current one.
  bool LocateEntry(const char* name);

  void* archive_ = nullptr;  // unzFile
  bool emptyArchive_ = false;
  bool cancelled_ = false;  // a valid archive without entries (minizip cannot open it)
  std::wstring rootFolder_;
  std::string message_;
  bool outOfSpace_ = false;
};
