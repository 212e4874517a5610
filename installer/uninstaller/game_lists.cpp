#include "uninstaller/game_lists.h"

#include <windows.h>

#include "codecs/ascii_case.h"
#include "codecs/md5.h"
#include "handles/win_handles.h"

namespace uninstall {
namespace {

// A checksum record: the key (32 hexadecimal digits and a NUL) first.
constexpr size_t kChecksumRecordSize = 76;
constexpr size_t kKeyLength = 32;

// The file's bytes; empty when it cannot be read. (No iostreams: they would
// triple the plugin the uninstaller carries.)
std::string ReadAll(const std::string& path) {
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > (1LL << 30)) return std::string();
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!bytes.empty() && !ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) {
    return std::string();
  }
  bytes.resize(read);
  return bytes;
}

bool IsKey(const std::string& text) {
  if (text.size() != kKeyLength) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void AddKeys(const std::string& bytes, std::set<std::string>* keys) {
  for (size_t offset = 0; offset + kChecksumRecordSize <= bytes.size(); offset += kChecksumRecordSize) {
    const std::string key = bytes.substr(offset, kKeyLength);
    if (IsKey(key) && bytes[offset + kKeyLength] == '\0') keys->insert(key);
  }
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

}  // namespace

GameLists ReadGameLists(const std::string& folder) {
  GameLists lists;
  for (const char* name : {"md5filesdata.dat", "md5filesdatacmp.dat"}) AddKeys(ReadAll(folder + name), &lists.keys);
  const std::string record = ReadAll(folder + "movedaside.txt");
  size_t start = 0;
  while (start < record.size()) {
    size_t end = record.find('\n', start);
    if (end == std::string::npos) end = record.size();
    std::string line = record.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lists.movedAside.insert(AsciiLower(line));
    start = end + 1;
  }
  return lists;
}

std::string TopFileKey(const std::string& ansiName) { return Md5Hex(AsciiLower(ansiName)); }

bool IsEngineFileName(const std::string& lowerName) {
  static const std::set<std::string> names = {// the engine's settings, lists, logs and server files
                                              "gameconfig.ini", "configload.ini", "launch.log", "transfer.log",
                                              "movedaside.txt", "serverver.dat", "serverbq.zip",
                                              // the launcher's log and device record
                                              "microruzuduzulog.txt", "achive_profile",
                                              // the run-time libraries the launcher copies beside the game
                                              "d3dx9_36.dll", "msvcp120.dll", "msvcr120.dll", "msvcp100.dll",
                                              "msvcr100.dll"};
  if (names.count(lowerName)) return true;
  // A library the engine moved aside while it was held: "<digits>.dll".
  if (EndsWith(lowerName, ".dll") && lowerName.size() > 4) {
    bool digits = true;
    for (size_t i = 0; i + 4 < lowerName.size(); ++i) digits = digits && lowerName[i] >= '0' && lowerName[i] <= '9';
    if (digits) return true;
  }
  // The checksum lists and the deletion records kept ("md5filesdata*.dat"),
  // a patch's deletion lists ("DelFiles*.dat").
  return (StartsWith(lowerName, "md5filesdata") || StartsWith(lowerName, "delfiles")) && EndsWith(lowerName, ".dat");
}

}  // namespace uninstall
