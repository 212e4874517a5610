#include "uninstaller/installation_removal.h"

#include <windows.h>

#include <algorithm>
#include <functional>

#include "codecs/ascii_case.h"
#include "handles/win_handles.h"
#include "uninstaller/game_lists.h"

namespace uninstall {
namespace {

enum class Owner { kPlayer, kInstaller, kGameData };

struct Item {
  std::wstring path;
  uint64_t bytes;
  bool folder;
  Owner owner;
};
using Visitor = std::function<void(const Item&)>;

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& lowerName) {
  return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return Lower(n) == lowerName; });
}

// The name in the system's code page, as the engine sees it; empty when the
// code page cannot spell it (then it is no name of the engine's).
std::string Ansi(const std::wstring& name) {
  BOOL lossy = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, nullptr, 0, nullptr, &lossy);
  if (size <= 1 || lossy) return std::string();
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, &text[0], size, nullptr, &lossy);
  text.resize(static_cast<size_t>(size) - 1);
  return lossy ? std::string() : text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The path as the file system resolves it, links followed; empty when it
// cannot be opened.
std::wstring FinalPath(const std::wstring& path) {
  ScopedHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::wstring();
  std::vector<wchar_t> buffer(32768);
  const DWORD length =
      GetFinalPathNameByHandleW(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  if (length == 0 || length >= buffer.size()) return std::wstring();
  return Lower(std::wstring(buffer.data(), length));
}

class FolderWalk {
 public:
  FolderWalk(const std::wstring& folder, const RemovalOptions& options, Visitor visit)
      : folder_(folder), options_(options), visit_(std::move(visit)) {
    if (!folder_.empty() && folder_.back() != L'\\') folder_ += L'\\';
    lists_ = ReadGameLists(Ansi(folder_));
  }

  void Run() {
    ForEach(folder_, [&](const WIN32_FIND_DATAW& found, const std::wstring& path) {
      const std::wstring lower = Lower(found.cFileName);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (Contains(options_.installerFolders, lower)) {
          Tree(path, Owner::kInstaller);
        } else if (lower == L"update") {
          Tree(path, Owner::kGameData);  // the engine's patches and chunks
        } else if (lower == L"maindata") {
          Resources(path);
        }
        return;
      }
      const Owner owner = TopFileOwner(found.cFileName, lower);
      if (owner != Owner::kPlayer) visit_({path, SizeOf(found), false, owner});
    });
  }

 private:
  static uint64_t SizeOf(const WIN32_FIND_DATAW& found) {
    return (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  }

  // Calls each(found, path) for every entry of the folder but "." and ".."
  // and links.
  template <typename Each>
  static void ForEach(const std::wstring& folder, Each each) {
    WIN32_FIND_DATAW found;
    FindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
    if (!search) return;
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
      each(found, folder + name);
    } while (FindNextFileW(search.get(), &found));
  }

  Owner TopFileOwner(const std::wstring& name, const std::wstring& lower) const {
    if (Contains(options_.installerFiles, lower)) return Owner::kInstaller;
    if (lower == Lower(options_.marker)) return Owner::kGameData;
    std::string ansi = AsciiLower(Ansi(name));
    if (ansi.empty()) return Owner::kPlayer;
    // A partial download is the engine's when the file it becomes is.
    if (EndsWith(ansi, ".tmp")) ansi.resize(ansi.size() - 4);
    if (IsEngineFileName(ansi) || lists_.movedAside.count(ansi) || lists_.keys.count(TopFileKey(ansi))) {
      return Owner::kGameData;
    }
    return Owner::kPlayer;
  }

  // Everything in the folder, the folder itself last.
  void Tree(const std::wstring& folder, Owner owner) {
    ForEach(folder + L"\\", [&](const WIN32_FIND_DATAW& found, const std::wstring& path) {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        Tree(path, owner);
      } else {
        visit_({path, SizeOf(found), false, owner});
      }
    });
    visit_({folder, 0, true, owner});
  }

  // "maindata": the resources the checksum lists name (and their partial
  // downloads); the folder goes when nothing else is in it.
  void Resources(const std::wstring& folder) {
    ForEach(folder + L"\\", [&](const WIN32_FIND_DATAW& found, const std::wstring& path) {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
      std::string name = AsciiLower(Ansi(found.cFileName));
      if (EndsWith(name, ".tmp")) name.resize(name.size() - 4);
      if (lists_.keys.count(name)) visit_({path, SizeOf(found), false, Owner::kGameData});
    });
    visit_({folder, 0, true, Owner::kGameData});
  }

  std::wstring folder_;
  const RemovalOptions& options_;
  Visitor visit_;
  GameLists lists_;
};

}  // namespace

uint64_t GameDataBytes(const std::wstring& folder, const RemovalOptions& options) {
  uint64_t bytes = 0;
  FolderWalk(folder, options, [&](const Item& item) {
    if (item.owner == Owner::kGameData) bytes += item.bytes;
  }).Run();
  return bytes;
}

RemovalResult RemoveInstallation(const std::wstring& folder, const RemovalOptions& options) {
  RemovalResult result;
  std::wstring root = FinalPath(folder);
  if (root.empty()) return result;
  if (root.back() != L'\\') root += L'\\';
  // Only what resolves inside the game folder goes: a link the search did not
  // show as one (a symbolic link of the host under Wine) is caught here.
  const auto inside = [&](const std::wstring& path) { return FinalPath(path).compare(0, root.size(), root) == 0; };
  FolderWalk(folder, options, [&](const Item& item) {
    if (item.owner == Owner::kGameData && options.keepGameData) return;
    if (!inside(item.path)) return;
    if (item.folder) {
      RemoveDirectoryW(item.path.c_str());  // only when empty: the player's files in it stay
      return;
    }
    if (!DeleteFileW(item.path.c_str())) {
      SetFileAttributesW(item.path.c_str(), FILE_ATTRIBUTE_NORMAL);  // read-only
      if (!DeleteFileW(item.path.c_str())) {
        ++result.failedFiles;
        return;
      }
    }
    ++result.removedFiles;
  }).Run();
  return result;
}

}  // namespace uninstall
