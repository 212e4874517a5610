/*
 * Lists the plain files of "update\" and deletes those that are left over. A file is a leftover
 * when it is a ".zip", ".7z", ".manifest", ".root" or ".tmp" file and neither it nor the name
 * under its ".tmp" is a patch the list still fetches into that folder. IsStaleUpdateFile judges
 * one name; RemoveStaleUpdateFiles collects every stale path first and deletes only after the
 * search is reset.
 */
#include "status/stale_update_files.h"

#include <windows.h>

#include "handles/win_handles.h"

namespace {

constexpr char kUpdateFolder[] = "update\\";

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const size_t length = std::char_traits<char>::length(suffix);
  // The strict ">" means a name that is only the suffix, such as ".tmp", does not count as ending
  // in it, so the ".tmp" stripping never leaves an empty name.
  return text.size() > length && lstrcmpiA(text.c_str() + text.size() - length, suffix) == 0;
}

bool SameName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

}  // namespace

bool IsStaleUpdateFile(const std::string& name, const std::vector<std::string>& pending) {
  const bool partial = EndsWithNoCase(name, ".tmp");
  // "base.7z.tmp" becomes "base.7z", so a partial file is kept while its patch is still pending.
  const std::string whole = partial ? name.substr(0, name.size() - 4) : name;
  // Manifests (and the roots of paged ones) of a chunked update are fetched
  // anew by every run that takes the chunked step.
  if (!partial && !EndsWithNoCase(name, ".zip") && !EndsWithNoCase(name, ".7z") && !EndsWithNoCase(name, ".manifest") &&
      !EndsWithNoCase(name, ".root"))
    return false;
  for (const std::string& named : pending) {
    if (SameName(whole, named)) return false;
  }
  return true;
}

void RemoveStaleUpdateFiles(const CPatchList& list) {
  std::vector<std::string> pending;
  for (const CPatch& patch : list.patches) {
    // Only patches whose folder is exactly "update\" are collected; a patch fetched elsewhere
    // never protects a file here.
    if (patch.localFolder == kUpdateFolder) pending.push_back(patch.src);
  }
  std::vector<std::string> stale;
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("update\\*", &found));
  if (!search) return;  // no folder yet
  do {
    // Sub-folders are neither judged nor removed.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (IsStaleUpdateFile(found.cFileName, pending)) stale.push_back(kUpdateFolder + std::string(found.cFileName));
  } while (FindNextFileA(search.get(), &found));
  search.reset();
  for (const std::string& path : stale) DeleteFileA(path.c_str());
}
