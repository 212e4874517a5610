#include "uninstaller/game_lists.h"

#include <fstream>
#include <iterator>

#include "codecs/ascii_case.h"
#include "codecs/md5.h"

namespace uninstall {
namespace {

// A checksum record: the key (32 hexadecimal digits and a NUL) first.
constexpr size_t kChecksumRecordSize = 76;
constexpr size_t kKeyLength = 32;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  std::ifstream record(folder + "movedaside.txt", std::ios::binary);
  std::string line;
  while (std::getline(record, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lists.movedAside.insert(AsciiLower(line));
  }
  return lists;
}

std::string TopFileKey(const std::string& ansiName) { return Md5Hex(AsciiLower(ansiName)); }

bool IsEngineFileName(const std::string& lowerName) {
  static const std::set<std::string> names = {
      // the engine's settings, lists, logs and server files
      "gameconfig.ini", "configload.ini", "launch.log", "transfer.log", "movedaside.txt", "md5filesdata.dat",
      "md5filesdatacmp.dat", "serverver.dat", "serverbq.zip",
      // the launcher's log and device record
      "microruzuduzulog.txt", "achive_profile",
      // the run-time libraries the launcher copies beside the game
      "d3dx9_36.dll", "msvcp120.dll", "msvcr120.dll", "msvcp100.dll", "msvcr100.dll"};
  if (names.count(lowerName)) return true;
  // A library the engine moved aside while it was held: "<digits>.dll".
  if (EndsWith(lowerName, ".dll") && lowerName.size() > 4) {
    bool digits = true;
    for (size_t i = 0; i + 4 < lowerName.size(); ++i) digits = digits && lowerName[i] >= '0' && lowerName[i] <= '9';
    if (digits) return true;
  }
  return StartsWith(lowerName, "delfiles") && EndsWith(lowerName, ".dat");  // a patch's deletion list
}

}  // namespace uninstall
