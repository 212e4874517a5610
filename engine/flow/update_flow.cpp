#include "flow/update_flow.h"

#include <windows.h>

#include <cstdio>

#include "config/engine_config.h"
#include "flow/engine_context.h"
#include "report/engine_texts.h"
#include "archive/extract_target.h"
#include "game/game_launch.h"
#include "game/uninstall_entry.h"
#include "flow/host_window.h"
#include "config/launch_log.h"
#include "chunked/chunked_texts.h"
#include "chunked/chunked_update.h"
#include "chunked/manifest_choice.h"
#include "status/chunked_status.h"
#include "status/download_status.h"
#include "status/get_server_ver_status.h"
#include "status/idle_states.h"
#include "status/init_status.h"
#include "status/stale_update_files.h"
#include "status/unzip_status.h"
#include "status/update_game_res_status.h"
#include "report/status_report.h"

namespace {

void PrepareGameConfig() {
  if (GetFileAttributesA(engine_config::kGameConfig) == INVALID_FILE_ATTRIBUTES)
    CopyFileA(engine_config::kConfigBase, engine_config::kGameConfig, FALSE);
  const DWORD attributes = GetFileAttributesA(engine_config::kGameConfig);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(engine_config::kGameConfig, attributes & ~FILE_ATTRIBUTE_READONLY);
}

bool IsMarker(const char* text, const char* marker) { return lstrcmpiA(text, marker) == 0; }

// The entry of the list of installed programs follows the game: its version
// and size, on a thread of its own (the walk of the game folder must hold
// neither the update's end nor the game's start). At every end that leaves
// the game ready: after patches, after the check of every file, and when
// there was nothing to update (the walk is then the only cost, in the
// background while the game runs).
void RefreshUninstallEntryOf(EngineContext* context) {
  context->uninstallEntry.reset();  // an earlier one of this engine stops first
  const std::wstring folder = archive::CurrentFolderWithSeparator();
  if (folder.empty()) return;
  context->uninstallEntry =
      std::make_unique<UninstallEntryRefresh>(kUninstallEntryKey, folder, context->currentVersionText);
  if (!context->uninstallEntry->Start()) context->uninstallEntry.reset();
}

}  // namespace

void StartGameOf(EngineContext* context) {
  context->gameStartHeld = false;  // a start during the hold is the one start
  if (context->parameterString.empty()) return;
  context->instanceMutex.reset();  // a new host may start while the game runs
  StartGame(context->hostWindow, context->parameterString, context->gameEnv, &context->progressText);
}

int ReplaceStatus(EngineContext* context, IStatus* next) {
  if (IStatus* previous = context->currentStatus) {
    previous->Leave();
    context->currentStatus = nullptr;
    ReleaseStatus(previous);
  }
  context->currentStatus = next;
  return next->Enter();
}

void InitializeUpdate(EngineContext* context) {
  context->initialised = true;
  PrepareGameConfig();
  context->currentVersionText = engine_config::ReadCurVer();
  context->checkGameFiles = engine_config::ReadCheckGameFiles();
  context->patchList.fetchChecksumList = context->checkGameFiles;
  context->currentStatus = nullptr;
  InvalidateHostWindow(context->hostWindow, true);
  if (ReplaceStatus(context, new CInitStatus(context, "")) == 0) {
    PostQuitMessage(0);
    return;
  }
  context->currentStatus->Leave();
  ReleaseStatus(context->currentStatus);
  context->currentStatus = nullptr;
  ReplaceStatus(context, new CGetServerVerStatus(context, &context->patchList));
}

namespace {

// Patches to fetch: the chunked step first when the release offers a
// manifest (paged, else flat) for both versions (it ends in "unpatchend", or in "takepatches"
// when the patches are to take over), else the patch downloads (with the
// reason in Launch.log when the release is a chunked one).
void EnterDownloads(EngineContext* context, CPatchList& list) {
  bool basePatchPending = false;
  for (const CPatch& patch : list.patches) basePatchPending = basePatchPending || patch.des == "firstpatch";
  const ManifestChoice choice = ChooseChunkedPath(list.chunkPageRoots, list.chunkManifests, list.localVersion,
                                                  list.serverVersion, basePatchPending);
  if (choice.Taken()) {
    ReplaceStatus(context, new CChunkedStatus(context, &list, choice));
    return;
  }
  RemoveChunkStore();  // what a chunked update of an earlier run left, now of no use
  // Said only where the patches stand in for the chunked path: with no
  // version step (the checksum list fetched for the check of the game files)
  // neither is taken.
  if ((!list.chunkManifests.empty() || !list.chunkPageRoots.empty()) &&
      CVersion::IsLess(list.localVersion, list.serverVersion)) {
    char line[512];
    std::snprintf(line, sizeof line, chunked_texts::kLogNotTaken, choice.whyNot.c_str());
    WriteLaunchLog(line);
  }
  ReplaceStatus(context, new CDownLoadStatus(context, &list));
}

// The update is over (or there is none to take): the game starts, or, after
// the check of every game file, its final text shows first for a moment.
void FinishAndStartGame(EngineContext* context, bool holdStart = false) {
  ReplaceStatus(context, new CSelectWaitingStatus(context));
  context->currentVersionText = engine_config::ReadCurVer();
  if (holdStart) {
    context->gameStartHeld = true;
    context->gameStartHeldSince = GetTickCount();
  } else {
    StartGameOf(context);
  }
  RefreshUninstallEntryOf(context);
  context->updateFinished = true;
  InvalidateHostWindow(context->hostWindow, false);
  WriteLaunchLog(engine_texts::kLogUpdateEnd);
}

// The check of every game file has completed: the request is done with, the
// count of files fixed is shown and logged.
void FinishCheck(EngineContext* context, int filesFixed) {
  engine_config::ClearCheckGameFiles();
  context->checkGameFiles = false;
  char text[kStatusTextSize];
  std::snprintf(text, sizeof text, engine_texts::kCheckDoneZh, filesFixed);
  WriteLaunchLog(text);
  std::snprintf(text, sizeof text,
                engine_texts::ByLanguage(context->gameEnv, engine_texts::kCheckDoneZh, engine_texts::kCheckDoneEn),
                filesFixed);
  FinishAndStartGame(context, /*holdStart=*/true);
  context->progressText = text;
}

// The check of the game files after the server check or the patches: every
// file when a host asked for it, else as the update needs (scan_plan.h).
void EnterResourceCheck(EngineContext* context, bool behind, const char* logLine) {
  CPatchList& list = context->patchList;
  const ScanMode mode = context->checkGameFiles ? ScanMode::kFull : behind ? ScanMode::kUpdate : ScanMode::kListed;
  ReplaceStatus(context, new CUpdateGameResStatus(context, list.serverVersion, &list, mode));
  WriteLaunchLog(logLine);
  if (mode == ScanMode::kFull) WriteLaunchLog(engine_texts::kLogCheckAllFiles);
}

}  // namespace

void StartHeldGame(EngineContext* context) {
  if (context->gameStartHeld && GetTickCount() - context->gameStartHeldSince >= kCheckDoneTextMs) StartGameOf(context);
}

void OnServerVersionReady(EngineContext* context, void*, int flag) {
  context->progressText = engine_texts::kConnecting;
  if (flag == kServerVersionKeepInstalled) {
    // No mirror offers a signed release as new as the installed game: it
    // starts as it is, without a check of its files against an older list
    // (a requested check waits for a run that takes a release).
    FinishAndStartGame(context);
  } else if (flag == kServerVersionTaken) {
    CPatchList& list = context->patchList;
    RemoveStaleUpdateFiles(list);  // before anything is fetched into "update\\"
    if (list.PatchCount() == 0) {
      RemoveChunkStore();  // a run killed after recording its chunked update
      EnterResourceCheck(context, false, engine_texts::kLogCheckGameContent);
    } else {
      EnterDownloads(context, list);
    }
  } else if (flag == kServerVersionIdle) {
    ReplaceStatus(context, new CWaitingStatus(context));
  }
}

void OnStatusReportTransition(EngineContext* context, const StatusReportRecord& record) {
  CPatchList& list = context->patchList;
  if (IsMarker(record.text, engine_texts::kMarkerFileEnd)) {
    if (ReplaceStatus(context, new CUnZipStatus(context, &list)) == 0) PostQuitMessage(0);
  } else if (IsMarker(record.text, engine_texts::kMarkerUnpatchEnd)) {
    if (!list.AllReady()) {
      // The archives fetched so far are extracted: fetch the next patch.
      ReplaceStatus(context, new CDownLoadStatus(context, &list));
      return;
    }
    context->currentVersionText = engine_config::ReadCurVer();
    const CVersion local(context->currentVersionText.c_str());
    const bool behind = CVersion::IsLess(local, list.serverVersion);
    EnterResourceCheck(context, behind,
                       behind ? engine_texts::kLogUpdateGameContent : engine_texts::kLogCheckGameFiles);
  } else if (IsMarker(record.text, chunked_texts::kMarkerTakePatches)) {
    ReplaceStatus(context, new CDownLoadStatus(context, &list));
  } else if (IsMarker(record.text, engine_texts::kMarkerUpdateEnd)) {
    const auto* check = dynamic_cast<const CUpdateGameResStatus*>(context->currentStatus);
    if (check && check->Mode() == ScanMode::kFull) {
      FinishCheck(context, check->FilesFixed());
    } else {
      FinishAndStartGame(context);
    }
  }
}
