#pragma once
// The bytes of every file in a folder and its sub-folders (links and
// junctions not followed, as the uninstaller counts them), walked so that a
// stop ends it at the next entry: the walk of a game of 45 000 files takes
// seconds under Wine, and runs on a thread that GameStop must not wait for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The most entries (files and folders) one walk looks at; a folder holding
// more is not measured (a game has some 45 000).
inline constexpr uint64_t kFolderWalkMaxEntries = 4000000;

// Null when stopped() said so before the walk ended (it is asked before each
// entry) or when the folder holds more than maxEntries entries; a folder that
// cannot be read counts 0.
std::optional<uint64_t> FolderBytesUnlessStopped(const std::wstring& folder, const std::function<bool()>& stopped,
                                                 uint64_t maxEntries = kFolderWalkMaxEntries);
