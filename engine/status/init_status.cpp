#include "status/init_status.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "release/deletion_lists.h"
#include "config/engine_config.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/progress_values.h"
#include "config/launch_log.h"
#include "release/patch_name.h"
#include "archive/moved_aside.h"
#include "archive/zip_file.h"
#include "handles/win_handles.h"

namespace {

struct OfflineArchive {
  std::string path;  // "update\\" + name
  PatchVersions versions;
};

// The zip archives in "update\\" ordered by the version after the first "-"
// of their names, lowest first. Names without a readable version count as
// 0.0.0.0 and so come first; equal versions keep the byte order of the names.
std::vector<OfflineArchive> CollectOfflineArchives() {
  std::vector<OfflineArchive> archives;
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("update\\*.zip", &found));
  if (!search) return archives;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    archives.push_back({std::string("update\\") + found.cFileName, ParsePatchVersions(found.cFileName)});
  } while (FindNextFileA(search.get(), &found));
  std::sort(archives.begin(), archives.end(), [](const OfflineArchive& a, const OfflineArchive& b) {
    if (CVersion::IsLess(a.versions.from, b.versions.from)) return true;
    if (CVersion::IsLess(b.versions.from, a.versions.from)) return false;
    return a.path < b.path;
  });
  return archives;
}

}  // namespace

int CInitStatus::Enter() {
  // Files that an earlier update moved aside while a running program held
  // them: deleted now unless something still holds them.
  archive::DeleteMovedAsideFiles();
  if (lstrcmpiA(mode_.c_str(), "-helper") != 0) {
    DeleteFileA("GameUpdateHelper.exe");  // a missing file is fine
    return 1;
  }
  InstallOffline();
  return 0;  // the host quits after the offline install
}

void CInitStatus::InstallOffline() {
  const std::vector<OfflineArchive> archives = CollectOfflineArchives();
  if (archives.empty()) return;
  PostStatusReport(hostWindow_, kProgressMain, engine_texts::kHelperStart, -1);
  for (const OfflineArchive& archive : archives) {
    {
      CZipFile zip;
      if (zip.Open(archive.path.c_str())) zip.ExtractAll(this);  // errors show only in the sink's texts
    }
    PostStatusReport(hostWindow_, kProgressOverall, "", 0);
    // An archive goes only once the version it reaches is recorded, so a stop
    // at any point leaves every archive whose version is not: the next
    // offline install extracts it again, and a normal start asks the server
    // only for what comes after the version recorded.
    const CVersion& reached = archive.versions.to;
    if (!reached.IsZero() && !engine_config::WriteCurVer(reached.Format())) {
      // This archive and the ones after it stay for the next offline install.
      WriteLaunchLog("offline install stopped: the version reached could not be recorded");
      break;
    }
    DeleteFileA(archive.path.c_str());
  }
  ApplyDeletionLists();
  PostStatusReport(hostWindow_, kProgressMain, ".", -1);
  // The mode was meant to open a program at its end, but it names none
  // (".exe"): asking the shell to open that would start whatever the system
  // associates with it. Start nothing and leave a line for support instead.
  WriteLaunchLog("offline install done, nothing started");
}

void CInitStatus::OnUnzipProgress(int total, int current, const char*) {
  char text[kStatusTextSize];
  std::snprintf(text, sizeof text, engine_texts::kHelperProgress, current, total);
  const int value = progress_values::Fraction(current, total);
  PostStatusReport(hostWindow_, kProgressMain, text, value);
}
