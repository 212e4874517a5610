#pragma once
// One game build folder as the engine will hold it once installed: the files
// of the top folder under their own names, every other file under
// "maindata/" + key, the key being the MD5 of its path (lower-cased for the
// top folder, whose files the engine finds by their lower-cased names).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/release-builder/code_page.h"

struct GameFile {
  std::string logicalPath;    // relative path with "/", as in the build folder (UTF-8)
  std::string playerPath;     // the same in the players' code page: what the engine lists and hashes
  std::string key;            // 32 lower-case hex digits, of playerPath (lower-cased for the top folder)
  std::string installedPath;  // where the file lives in the game folder (UTF-8)
  std::string sourcePath;     // the file in the build folder
  std::string contentMd5;     // 32 lower-case hex digits
  uint64_t size = 0;
  bool topLevel = false;
};

struct GameTree {
  std::vector<GameFile> files;  // sorted by logical path
  std::string error;            // empty when the folder is usable
};

// Refuses a file whose name the players' code page cannot spell: the
// checksum and deletion lists could not name it. onFileRead, when given, is
// called with each file's size once its content is read (progress).
GameTree ScanGameFolder(const std::string& folder, int codePage = kDefaultPlayerCodePage,
                        const std::function<void(uint64_t)>& onFileRead = {});

std::string Md5OfText(const std::string& text);
// The MD5 of a file's content; false when it cannot be read.
bool Md5OfFile(const std::string& path, std::string* hex);
