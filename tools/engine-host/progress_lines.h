#pragma once
// Progress lines of the long phases, with bytes and the time left, from what
// the host can see: the engine's progress text and the game folder.
//
//   progress: download update\<patch>.tmp: 12.0 MiB of about 66.0 MiB, 5.2 MiB/s, 0:10 left
//   progress: scan 1234/6000 files (200.0 MiB of 1.00 GiB listed), 40.0 MiB/s, 0:30 left
//
// The download: the engine writes the patch it fetches into
// "update\<name>.tmp"; its size is the bytes received. The total comes from
// the engine's percentage text ("...进度NN%" / "Updating files NN%"), which
// counts a patch in flight as 30 % + 70 % x received / total: received /
// ((NN - 30) / 70), "about" as the percentage is whole. Rate and time left
// are taken since the host first saw that file.
//
// The scan: its text "...: i/N" gives the files; the bytes are those of the
// listed files scanned so far (the checksum list's files in list order, sized
// once when the scan begins). In an update the engine skips files unchanged
// since the last update without reading them, so bytes say how far through
// the list the scan is, not how much it read.
//
// The check of every game file (engine-host --repair) reads every listed
// file: its scan lines say "check" instead of "scan".
//
//   progress: check 1234/6000 files (200.0 MiB of 1.00 GiB listed), 40.0 MiB/s, 0:30 left
//
// A line at most every kLineEveryMs, and one at once when the scan reaches
// its last file (the scan's last).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/engine-host/host_output.h"

// What the host looks at in the game folder (the current folder).
class GameFolderView {
 public:
  virtual ~GameFolderView() = default;
  // The file the engine downloads a patch into ("update\*.tmp") and its
  // size; false when there is none.
  virtual bool PatchInFlight(std::string* path, uint64_t* size) = 0;
  // For each record of "md5filesdata.dat" that takes part in the scan, in
  // list order: the bytes of the listed files up to and including it (a
  // missing file counts 0). Empty when there is no list.
  virtual std::vector<uint64_t> ListedBytesSoFar() = 0;
};

class ProgressLines {
 public:
  using Clock = std::function<uint64_t()>;  // milliseconds on any steady scale
  static constexpr uint64_t kLineEveryMs = 2000;

  // Without a clock the process's steady clock is used.
  ProgressLines(HostOutput& out, GameFolderView& folder, Clock clock = Clock());
  // At every tick, with the engine's text (GBK) as it stands.
  void Look(const std::string& gbkText);
  // The engine was asked to check every game file.
  void ShowFullCheck() { scanWord_ = "check"; }

 private:
  void LookAtDownload(const std::string& text, uint64_t now);
  void LookAtScan(uint64_t done, uint64_t total, uint64_t now);
  bool Due(uint64_t now) const { return !printed_ || now - lastLine_ >= kLineEveryMs; }
  void Print(const std::string& line, uint64_t now);

  HostOutput& out_;
  GameFolderView& folder_;
  Clock clock_;
  bool printed_ = false;
  uint64_t lastLine_ = 0;
  // The patch in flight when first seen.
  std::string patch_;
  uint64_t patchSeenAt_ = 0, patchBytesAtFirstLook_ = 0;
  // The scan, from its first text.
  bool scanning_ = false;
  uint64_t scanStart_ = 0;
  uint64_t scanShown_ = 0;  // the count of the last scan line
  std::vector<uint64_t> listed_;
  std::string scanWord_ = "scan";
};

// The pieces of the engine's texts the lines read; false when the text is
// not of that form.
bool ScanTextCounts(const std::string& text, uint64_t* done, uint64_t* total);  // "...: i/N"
bool PercentOfText(const std::string& text, int* percent);                      // "...NN%"
