#pragma once
// File names in the players' code page: the engine hashes, lists and deletes
// the names of the game folder as the bytes of the system's ANSI code page
// (936 on Chinese Windows), so the release's keys, deletion lists and program
// file names must be those bytes, whatever system the release is built on.
#include <string>

constexpr int kDefaultPlayerCodePage = 936;

// True when the code page is known to this build (e.g. 936, 950, 932, 1252).
bool IsKnownCodePage(int codePage);

// The UTF-8 text in the code page; false when the text is not valid UTF-8 or
// a character has no exact form there (no "best fit" substitutes).
bool Utf8ToCodePage(const std::string& utf8, int codePage, std::string* bytes);
