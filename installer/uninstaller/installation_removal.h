#pragma once
// Removes a Tessaria installation from its game folder by what is known to
// be Tessaria's, never by file type: the installer's files and folders, the
// names the engine and the launcher write (game_lists.h), the files the
// checksum lists name (top-folder files by the key of their name,
// "maindata\<key>"), the engine's "update" folder. Anything else is the
// player's and stays, and so does whatever is a link (reparse point) or
// resolves outside the game folder: nothing is entered or deleted through a
// link (under Wine, deleting a symbolic link deletes its target).
#include <cstdint>
#include <string>
#include <vector>

namespace uninstall {

struct RemovalOptions {
  std::vector<std::wstring> installerFiles;    // top-folder files the installer writes
  std::vector<std::wstring> installerFolders;  // top-folder folders wholly the installer's
  std::wstring marker;                         // the installation's marker file, kept with the game data
  bool keepGameData = false;                   // remove only the installer's files
};

struct RemovalResult {
  uint64_t removedFiles = 0;
  uint64_t failedFiles = 0;  // ours, but could not be deleted (held by a running program)
};

// The bytes of the game data in the folder: what keepGameData keeps (the
// downloaded game, its lists and the programs' settings and logs).
uint64_t GameDataBytes(const std::wstring& folder, const RemovalOptions& options);

RemovalResult RemoveInstallation(const std::wstring& folder, const RemovalOptions& options);

}  // namespace uninstall
