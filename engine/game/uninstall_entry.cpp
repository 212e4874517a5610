/*
 * Keeps the per-user installed-programs entry in step with the game after an update.
 * RefreshUninstallEntry checks that the entry exists and that its InstallLocation names the same
 * folder, then writes DisplayVersion, walks the folder and writes EstimatedSize; a refused
 * registry call is logged and ends it. UninstallEntryRefresh runs this on its own thread, sharing
 * the stop flag, the entry count and the result, which the caller reads after Wait.
 */
#include "game/uninstall_entry.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "config/launch_log.h"
#include "game/folder_walk.h"
#include "report/engine_texts.h"

namespace {

// A path as long as Windows allows, in characters.
constexpr DWORD kMaxPathChars = 32768;

// Normalises a folder for comparison: slashes become backslashes, GetFullPathNameW resolves
// relative parts and "..", GetLongPathNameW expands short names where the path exists, and
// trailing separators go, e.g. "c:/games/TESSARIA/" becomes "c:\games\TESSARIA".
std::wstring FullLongPath(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  std::vector<wchar_t> buffer(kMaxPathChars);
  DWORD length = GetFullPathNameW(path.c_str(), kMaxPathChars, buffer.data(), nullptr);
  // On failure or overflow the slash-converted input is returned as it is, so the comparison still
  // runs on it.
  if (length == 0 || length >= kMaxPathChars) return path;
  path.assign(buffer.data(), length);
  length = GetLongPathNameW(path.c_str(), buffer.data(), kMaxPathChars);
  if (length != 0 && length < kMaxPathChars) path.assign(buffer.data(), length);
  // "C:\" keeps its separator; "C:\Games\" loses it.
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// InstallLocation as the installer wrote it (REG_SZ; an expandable string is
// expanded); empty when there is none.
std::wstring ReadInstallLocation(HKEY key) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, L"InstallLocation", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || size > kMaxPathChars * sizeof(wchar_t)) return {};
  std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');  // the stored text need not end in a zero
  if (RegQueryValueExW(key, L"InstallLocation", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS)
    return {};
  std::wstring text(value.data());
  if (type == REG_EXPAND_SZ) {
    std::vector<wchar_t> expanded(kMaxPathChars);
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), kMaxPathChars);
    // The returned length counts the terminating zero; a value above the buffer size means the
    // expansion did not fit.
    if (length == 0 || length > kMaxPathChars) return {};
    text = expanded.data();
  }
  return text;
}

void LogRefused(const char* what, LONG error) {
  char line[256];
  std::snprintf(line, sizeof line, engine_texts::kLogUninstallEntryRefused, what, static_cast<long>(error));
  WriteLaunchLog(line);
  FlushLaunchLog();  // the launcher waits hidden while the game runs, and may be ended there
}

}  // namespace

bool SameFolder(const std::wstring& first, const std::wstring& second) {
  // An empty side never matches, so an entry without InstallLocation counts as another copy's.
  if (first.empty() || second.empty()) return false;
  const std::wstring a = FullLongPath(first);
  const std::wstring b = FullLongPath(second);
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

DWORD EntryKiB(uint64_t bytes) {
  // Rounds up: 1025 bytes give 1 + 1 = 2 KiB; 2^45 bytes give 2^35 KiB, which is above MAXDWORD,
  // so MAXDWORD is returned.
  const uint64_t kib = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  return kib > MAXDWORD ? MAXDWORD : static_cast<DWORD>(kib);
}

UninstallEntryResult RefreshUninstallEntry(const std::wstring& keyPath, const std::wstring& gameFolder,
                                           const std::string& version, const std::function<bool()>& stopped) {
  {
    RegKey reading;
    // Any failure to open the key for reading, not only a missing key, reports no entry.
    if (!reading.Open(HKEY_CURRENT_USER, keyPath.c_str(), KEY_QUERY_VALUE)) return UninstallEntryResult::kNoEntry;
    if (!SameFolder(ReadInstallLocation(reading.get()), gameFolder)) return UninstallEntryResult::kOtherFolder;
  }
  // The reading key is closed by now; writing reopens it with KEY_SET_VALUE, so a key that is
  // readable but locked is logged as refused.
  RegKey entry;
  LONG error = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_SET_VALUE, entry.out());
  if (error != ERROR_SUCCESS) {
    LogRefused("opening the entry for writing", error);
    return UninstallEntryResult::kRefused;
  }
  // Widens byte by byte, which holds for the ASCII digits and dots of CurVer; the stored size
  // includes the terminator.
  const std::wstring displayVersion(version.begin(), version.end());  // CurVer: digits and dots
  error =
      RegSetValueExW(entry.get(), L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(displayVersion.c_str()),
                     static_cast<DWORD>((displayVersion.size() + 1) * sizeof(wchar_t)));
  if (error != ERROR_SUCCESS) {
    LogRefused("writing DisplayVersion", error);
    return UninstallEntryResult::kRefused;
  }
  // Latches whether a stop was seen, so a null from the walk can be told apart: stopped, or the
  // entry bound passed, which alone is logged. Either way the new version stays with the old size.
  bool wasStopped = false;
  const std::optional<uint64_t> bytes =
      FolderBytesUnlessStopped(FullLongPath(gameFolder), [&] { return wasStopped = wasStopped || stopped(); });
  if (!bytes) {
    if (!wasStopped) WriteLaunchLog(engine_texts::kLogUninstallEntryTooLarge);
    return UninstallEntryResult::kStopped;
  }
  const DWORD kib = EntryKiB(*bytes);
  error = RegSetValueExW(entry.get(), L"EstimatedSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kib), sizeof kib);
  if (error != ERROR_SUCCESS) {
    LogRefused("writing EstimatedSize", error);
    return UninstallEntryResult::kRefused;
  }
  return UninstallEntryResult::kUpdated;
}

UninstallEntryRefresh::UninstallEntryRefresh(std::wstring keyPath, std::wstring gameFolder, std::string version,
                                             std::function<void(uint64_t)> onEntry)
    : keyPath_(std::move(keyPath)),
      gameFolder_(std::move(gameFolder)),
      version_(std::move(version)),
      onEntry_(std::move(onEntry)) {}

UninstallEntryRefresh::~UninstallEntryRefresh() { Stop(); }

// Starting twice while a thread is held is a no-op; the result is false only when CreateThread
// fails.
bool UninstallEntryRefresh::Start() {
  if (thread_) return true;
  thread_.reset(CreateThread(nullptr, 0, &UninstallEntryRefresh::ThreadEntry, this, 0, nullptr));
  return static_cast<bool>(thread_);
}

void UninstallEntryRefresh::Stop() {
  RequestStop();
  Wait();
}

// Each step of the walk is one directory entry, after which the stop is
// seen: the wait is as long as one FindNextFile.
void UninstallEntryRefresh::Wait() {
  if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
  // Resetting the handle makes later Wait and Stop calls, including the destructor's, return at
  // once.
  thread_.reset();
}

DWORD WINAPI UninstallEntryRefresh::ThreadEntry(void* self) {
  static_cast<UninstallEntryRefresh*>(self)->Run();
  return 0;
}

void UninstallEntryRefresh::Run() {
  // The game starts meanwhile: the walk gives way to it, for the processor
  // and, where Windows offers it, for the disk.
  if (!SetThreadPriority(GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN))
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  // The callback reports the count before each entry unless stopped, then rechecks the flag, so a
  // stop requested inside onEntry ends the walk at that entry: stopping at count 5 leaves
  // entriesWalked at 5.
  result_ = RefreshUninstallEntry(keyPath_, gameFolder_, version_, [this] {
    if (!stop_ && onEntry_) onEntry_(entriesWalked_);
    if (stop_) return true;
    ++entriesWalked_;
    return false;
  });
}
