/*
 * Walks a game build folder and turns each regular file into a GameFile. Each name is converted to
 * the players' code page and checked against what the engine and Windows can list. The file then
 * gets an install key and path, and its content is hashed with MD5. The first problem ends the
 * scan, with tree.error telling why; files gathered before it stay in the list. A map of keys
 * refuses two files that would land on the same installed name, and the list is sorted by logical
 * path once the walk completes.
 */
#include "tools/release-builder/game_tree.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "codecs/ascii_case.h"
#include "codecs/md5.h"
#include "archive/entry_name.h"
#include "handles/file_handles.h"
#include "tools/release-builder/utf8_file.h"

namespace fs = std::filesystem;

namespace {

// Writes the 16 digest bytes as 32 lower-case hex digits, high nibble first: a byte 0xa7 gives
// "a7".
std::string Hex(const std::uint8_t digest[16]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < 16; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

// Names the engine keeps for itself in the game folder: a build shipping one
// of them would overwrite the engine's state or be run as a deletion list.
std::string ReservedTopName(const std::string& lowerName) {
  static const char* const kReserved[] = {"gameconfig.ini",      "configload.ini", "configbase.ini", "md5filesdata.dat",
                                          "md5filesdatacmp.dat", "serverver.dat",  "serverver.zip",  "launch.log"};
  for (const char* name : kReserved) {
    if (lowerName == name) return name;
  }
  // Any name of the form delfiles…dat is refused under one pattern name. At least 12 bytes are
  // required, so "delfiles.dat" itself counts.
  if (lowerName.rfind("delfiles", 0) == 0 && lowerName.size() >= 12 &&
      lowerName.compare(lowerName.size() - 4, 4, ".dat") == 0) {
    return "DelFiles*.dat";
  }
  return std::string();
}

}  // namespace

std::string Md5OfText(const std::string& text) {
  Md5 md5;
  md5.Update(text.data(), text.size());
  std::uint8_t digest[16];
  md5.Final(digest);
  return Hex(digest);
}

bool Md5OfFile(const std::string& path, std::string* hex) {
  const StdioFile file(OpenUtf8File(path, "rb"));
  if (!file) return false;
  Md5 md5;
  // The file is hashed in 64 KiB reads; a read error, unlike end of file, makes the whole result
  // false.
  std::vector<char> buffer(1 << 16);
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) md5.Update(buffer.data(), got);
  if (std::ferror(file.get())) return false;
  std::uint8_t digest[16];
  md5.Final(digest);
  *hex = Hex(digest);
  return true;
}

GameTree ScanGameFolder(const std::string& folder, int codePage, const std::function<void(uint64_t)>& onFileRead) {
  GameTree tree;
  std::error_code ec;
  std::map<std::string, std::string> keys;  // key -> logical path, to refuse collisions
  // An unreadable folder fails at once; increment(ec) below reports errors met during the walk in
  // the same way.
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) {
    tree.error = "cannot read the game folder \"" + folder + "\": " + ec.message();
    return tree;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      tree.error = "cannot read the game folder \"" + folder + "\": " + ec.message();
      return tree;
    }
    const fs::directory_entry& entry = *it;
    const std::string logical = entry.path().lexically_relative(folder).generic_u8string();
    // Only folders directly in the build folder are checked, case-insensitively, so "MainData" is
    // refused too while "sub/maindata" is allowed.
    if (it.depth() == 0 && entry.is_directory(ec)) {
      const std::string lower = AsciiLower(logical);
      if (lower == "maindata" || lower == "update") {
        tree.error = "\"" + folder + "\" has a top folder \"" + logical + "\", which the engine keeps for itself";
        return tree;
      }
    }
    if (!entry.is_regular_file(ec)) continue;
    GameFile file;
    file.logicalPath = logical;
    // The code page conversion comes before the length test below because the 255-byte limit is on
    // the players' bytes, not the UTF-8 ones.
    if (!Utf8ToCodePage(logical, codePage, &file.playerPath)) {
      tree.error = "the file \"" + logical + "\" of \"" + folder + "\" has a name that code page " +
                   std::to_string(codePage) +
                   " cannot spell: the players' systems could not list it (rename it, or give --code-page)";
      return tree;
    }
    file.sourcePath = entry.path().u8string();
    file.topLevel = it.depth() == 0;
    file.size = entry.file_size(ec);
    if (logical.find('\\') != std::string::npos || file.playerPath.size() > 255) {
      tree.error = "the file \"" + logical + "\" of \"" + folder +
                   "\" has a name the engine cannot list (a backslash, or longer than 255 bytes)";
      return tree;
    }
    // Windows would open a device, another file's data stream or a cut name
    // instead: the players' engines refuse such names, so no release has one.
    if (archive::IsWindowsSpecialName(logical)) {
      tree.error = "the file \"" + logical + "\" of \"" + folder +
                   "\" has a name Windows treats specially (a device name such as CON, NUL, COM1 or LPT1, "
                   "a \":\", or a trailing dot or blank): rename it";
      return tree;
    }
    if (file.topLevel) {
      // Top-folder names go into the version script as values, which lose
      // leading and trailing blanks and ";".
      const std::string edges = " \t;";
      if (edges.find(logical.front()) != std::string::npos || edges.find(logical.back()) != std::string::npos) {
        tree.error = "the file name \"" + logical + "\" of \"" + folder + "\" begins or ends with a blank or \";\"";
        return tree;
      }
      const std::string reserved = ReservedTopName(AsciiLower(logical));
      if (!reserved.empty()) {
        tree.error = "the game folder \"" + folder + "\" holds \"" + logical +
                     "\", a name the engine keeps for itself (" + reserved + ")";
        return tree;
      }
      // Top-folder keys hash the lower-cased player name, so "Readme.txt" and "README.TXT" get one
      // key and collide below; deeper files keep their case.
      file.key = Md5OfText(AsciiLower(file.playerPath));
      file.installedPath = logical;
    } else {
      file.key = Md5OfText(file.playerPath);
      file.installedPath = "maindata/" + file.key;
    }
    // When the key is already present, emplace leaves the map alone and at points to the file that
    // took the key first, which the message names.
    auto [at, fresh] = keys.emplace(file.key, logical);
    if (!fresh) {
      tree.error = "\"" + logical + "\" and \"" + at->second + "\" of \"" + folder +
                   "\" would be the same file in the game folder";
      return tree;
    }
    // Content is read only once every name check has passed, so a refused name costs no read.
    if (!Md5OfFile(file.sourcePath, &file.contentMd5)) {
      tree.error = "cannot read \"" + file.sourcePath + "\"";
      return tree;
    }
    if (onFileRead) onFileRead(file.size);
    tree.files.push_back(file);
  }
  // Sorting uses plain byte order of the UTF-8 logical paths, not a case-insensitive order.
  std::sort(tree.files.begin(), tree.files.end(),
            [](const GameFile& a, const GameFile& b) { return a.logicalPath < b.logicalPath; });
  return tree;
}
