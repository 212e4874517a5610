#pragma once
// The game's entry in the list of installed programs, kept to the game after
// an update: its version (CurVer) and its size (the game folder's, in KiB).
// The installer writes the entry per user, under HKCU (32-bit programs
// both, and HKCU\Software is one view for them); the engine changes it only
// when it exists and its InstallLocation names this game folder: it never
// makes one and never touches another copy's. Refused writes (a locked key)
// are one line in Launch.log, never a failure of the update.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include <windows.h>

#include "handles/win_handles.h"

// The key the installer writes under HKCU.
inline constexpr wchar_t kUninstallEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaria";

enum class UninstallEntryResult {
  kUpdated,      // version and size written
  kNoEntry,      // no entry (a game not installed by the installer): none made
  kOtherFolder,  // the entry is another copy's: left alone
  kRefused,      // the write was refused: logged, left as it was
  kStopped,      // stopped during the size walk, or a folder beyond its bound: the version written, the size left
};

// Whether two folder paths name the same folder: full paths with long names,
// "/" as "\", no trailing separator, letter case ignored.
bool SameFolder(const std::wstring& first, const std::wstring& second);

// The size in the entry's unit: KiB rounded up, at most the largest DWORD.
DWORD EntryKiB(uint64_t bytes);

// Brings the entry under HKCU\keyPath to the game in gameFolder at version:
// DisplayVersion first, then EstimatedSize after the walk of the folder,
// which stopped() ends.
UninstallEntryResult RefreshUninstallEntry(const std::wstring& keyPath, const std::wstring& gameFolder,
                                           const std::string& version, const std::function<bool()>& stopped);

// RefreshUninstallEntry on a thread of its own at background priority (the
// update has ended and the game starts meanwhile). Stop, or the destructor,
// ends the walk at its next entry and waits for the thread.
class UninstallEntryRefresh {
 public:
  // onEntry (tests) is called on the thread before each entry of the walk,
  // with the count so far.
  UninstallEntryRefresh(std::wstring keyPath, std::wstring gameFolder, std::string version,
                        std::function<void(uint64_t)> onEntry = {});
  ~UninstallEntryRefresh();
  UninstallEntryRefresh(const UninstallEntryRefresh&) = delete;
  UninstallEntryRefresh& operator=(const UninstallEntryRefresh&) = delete;

  bool Start();
  void RequestStop() { stop_ = true; }
  // Asks for the stop and waits for the thread; then result() holds.
  void Stop();
  // Waits for the thread to end by itself.
  void Wait();
  UninstallEntryResult result() const { return result_; }
  uint64_t entriesWalked() const { return entriesWalked_; }

 private:
  static DWORD WINAPI ThreadEntry(void* self);
  void Run();

  std::wstring keyPath_;
  std::wstring gameFolder_;
  std::string version_;
  std::function<void(uint64_t)> onEntry_;
  std::atomic<bool> stop_{false};
  UninstallEntryResult result_ = UninstallEntryResult::kStopped;
  uint64_t entriesWalked_ = 0;
  ScopedHandle thread_;
};
