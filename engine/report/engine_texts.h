#pragma once
// Every text the engine shows or logs. The Chinese texts are GBK bytes (the
// ANSI code page of the target systems), kept as byte escapes so that no
// compiler option can change them; the comment above each gives the text.

namespace engine_texts {

// "正在连接更新资源..."
inline constexpr char kConnecting[] = "\xD5\xFD\xD4\xDA\xC1\xAC\xBD\xD3\xB8\xFC\xD0\xC2\xD7\xCA\xD4\xB4...";
// "开始检查游戏内容"
inline constexpr char kLogCheckGameContent[] = "\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xD3\xCE\xCF\xB7\xC4\xDA\xC8\xDD";
// "开始更新游戏内容"
inline constexpr char kLogUpdateGameContent[] = "\xBF\xAA\xCA\xBC\xB8\xFC\xD0\xC2\xD3\xCE\xCF\xB7\xC4\xDA\xC8\xDD";
// "开始检查游戏文件"
inline constexpr char kLogCheckGameFiles[] = "\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE";
inline constexpr char kLogUpdateEnd[] = "updateend";
// The entry of the list of installed programs could not be brought to the
// game after the update (the update itself has ended well): what was
// refused and the system's error number.
inline constexpr char kLogUninstallEntryRefused[] = "uninstall entry not updated: %s refused (error %ld)";
inline constexpr char kLogUninstallEntryTooLarge[] =
    "uninstall entry: the game folder holds too many files to measure, its size is left as it was";
// "开始检查全部游戏文件": a host asked for the check of every game file
// (CHECK_GAME_FILES) and it starts.
inline constexpr char kLogCheckAllFiles[] =
    "\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xC8\xAB\xB2\xBF\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE";

// Pairs: the first for gameEnv below 10 (Chinese), the second for 10 or more.
// "启动游戏"
inline constexpr char kStartGameZh[] = "\xC6\xF4\xB6\xAF\xD3\xCE\xCF\xB7";
inline constexpr char kStartGameEn[] = "start game";
// "正在为您更新泰萨利亚..."
inline constexpr char kUpdatingZh[] =
    "\xD5\xFD\xD4\xDA\xCE\xAA\xC4\xFA\xB8\xFC\xD0\xC2\xCC\xA9\xC8\xF8\xC0\xFB\xD1\xC7...";
inline constexpr char kUpdatingEn[] = "Updating files...";
// "正在为您更新泰萨利亚，进度%d%%"
inline constexpr char kUpdatingPercentZh[] =
    "\xD5\xFD\xD4\xDA\xCE\xAA\xC4\xFA\xB8\xFC\xD0\xC2\xCC\xA9\xC8\xF8\xC0\xFB\xD1\xC7\xA3\xAC\xBD\xF8\xB6\xC8%d%%";
inline constexpr char kUpdatingPercentEn[] = "Updating files %d%%";
// "解压进度(%d / %d)..."
inline constexpr char kUnzipProgressZh[] = "\xBD\xE2\xD1\xB9\xBD\xF8\xB6\xC8(%d / %d)...";
inline constexpr char kUnzipProgressEn[] = "Decompression progress(%d / %d)...";
// "扫描需要更新的文件: %d/%d"
inline constexpr char kScanningZh[] = "\xC9\xA8\xC3\xE8\xD0\xE8\xD2\xAA\xB8\xFC\xD0\xC2\xB5\xC4\xCE\xC4\xBC\xFE: %d/%d";
inline constexpr char kScanningEn[] = "Scanning the files that need to be updated: %d/%d";
// "正在更新文件..."
inline constexpr char kUpdatingFilesZh[] = "\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2\xCE\xC4\xBC\xFE...";
inline constexpr char kUpdatingFilesEn[] = "Updating files...";

// "游戏文件检查完成，修复了 %d 个文件": the check of every game file has ended,
// with the count of files fetched or removed; shown until the game starts
// and written to Launch.log (in Chinese whatever the language).
inline constexpr char kCheckDoneZh[] =
    "\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE\xBC\xEC\xB2\xE9\xCD\xEA\xB3\xC9\xA3\xAC\xD0\xDE\xB8\xB4\xC1\xCB %d "
    "\xB8\xF6\xCE\xC4\xBC\xFE";
inline constexpr char kCheckDoneEn[] = "Game files checked, %d files repaired";

// "磁盘空间不足，请清理磁盘后重新启动": a download or an extraction found the disk
// full; the update stops in this run and goes on at the next start.
inline constexpr char kDiskFullZh[] =
    "\xB4\xC5\xC5\xCC\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3\xA3\xAC\xC7\xEB\xC7\xE5\xC0\xED\xB4\xC5\xC5\xCC\xBA\xF3"
    "\xD6\xD8\xD0\xC2\xC6\xF4\xB6\xAF";
inline constexpr char kDiskFullEn[] = "Not enough disk space, please free some space and restart";
// Launch.log line: "磁盘空间不足: " + the file that could not be written.
inline constexpr char kLogDiskFull[] = "\xB4\xC5\xC5\xCC\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3: %s";

// "无法连接更新服务器，正在重试...": the server check got an answer that is no
// release (a network's sign-in page, an error page); the engine retries.
inline constexpr char kServerUnreachableZh[] =
    "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xB8\xFC\xD0\xC2\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xAC\xD5\xFD\xD4\xDA\xD6\xD8"
    "\xCA\xD4...";
inline constexpr char kServerUnreachableEn[] = "Cannot reach the update server, retrying...";

// Texts that are the same in both languages.
inline constexpr char kLoading[] = "loading ";
inline constexpr char kWaitingForExtracting[] = "waiting for extracting";
inline constexpr char kDecompressionFailure[] = "decompression failure";
inline constexpr char kHelperStart[] = ",.....";
inline constexpr char kHelperProgress[] = "(%d / %d)...";

// End markers of the update steps (compared case-insensitively, whole text).
inline constexpr char kMarkerFileEnd[] = "fileend";
inline constexpr char kMarkerUnpatchEnd[] = "unpatchend";
inline constexpr char kMarkerUpdateEnd[] = "updateend";

// The language rule: gameEnv below 10 selects Chinese, else English.
inline const char* ByLanguage(int gameEnv, const char* chinese, const char* english) {
  return gameEnv < 10 ? chinese : english;
}

}  // namespace engine_texts
