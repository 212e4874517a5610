#include "config/engine_config.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/build_release_key.h"
#include "disk/disk_space.h"

const char DefaultServerBaseUrl[] = TESSARIA_DEFAULT_SERVER_BASE_URL;

namespace engine_config {
namespace {
constexpr char kSection[] = "OPTION";
}

std::string ReadText(const char* file, const char* key, const char* def, int bufferSize) {
  std::vector<char> buffer(static_cast<size_t>(bufferSize), '\0');
  GetPrivateProfileStringA(kSection, key, def, buffer.data(), static_cast<DWORD>(bufferSize), file);
  buffer.back() = '\0';
  return buffer.data();
}

bool WriteText(const char* file, const char* key, const char* value) {
  // The profile functions write the whole file anew from its start. On a
  // disk without room for it they may leave it cut short, the keys at its
  // end lost, and still report success (measured under Wine on a full
  // ext4): a write the disk may not hold is refused, the file left as it
  // was (disk/disk_space.h: the same margin as every other writer).
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  unsigned long long size = 0;
  if (GetFileAttributesExA(file, GetFileExInfoStandard, &data))
    size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const unsigned long long added = std::strlen(kSection) + std::strlen(key) + (value ? std::strlen(value) : 0) + 8;
  if (!disk_space::HasRoomFor(file, size + added)) {
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  return WritePrivateProfileStringA(kSection, key, value, file) != FALSE;
}

std::string ReadCurVer() { return ReadText(kGameConfig, "CurVer", "1.0.0.0", 128); }

bool WriteCurVer(const std::string& version) { return WriteText(kGameConfig, "CurVer", version.c_str()); }

std::string ReadServerArchiveName() { return ReadText(kGameConfig, "SERVERVER_FILENAME_URL_BQ", "serverBQ.zip", 260); }

std::string ReadFirstPatchName() { return ReadText(kGameConfig, "FIRST_PATCH_BQ", "", 260); }

uint32_t ReadFirstPatchCrc32() {
  const std::string text = ReadText(kGameConfig, "FIRST_PATCH_BQ_CRC32", "0", 260);
  return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

bool WriteFirstPatch(const std::string& name, const std::string& crc32Text) {
  return WriteText(kGameConfig, "FIRST_PATCH_BQ", name.c_str()) &&
         WriteText(kGameConfig, "FIRST_PATCH_BQ_CRC32", crc32Text.c_str());
}

RetryPauseSettings ReadRetryPauseSettings() {
  const std::string base = ReadText(kGameConfig, "RETRY_PAUSE_MS", std::to_string(kRetryPauseBaseMs).c_str(), 32);
  const std::string cap = ReadText(kGameConfig, "RETRY_PAUSE_MAX_MS", std::to_string(kRetryPauseCapMs).c_str(), 32);
  return ClampRetryPauseSettings(std::strtoll(base.c_str(), nullptr, 10), std::strtoll(cap.c_str(), nullptr, 10));
}

bool ReadCheckGameFiles() {
  const std::string text = ReadText(kGameConfig, kCheckGameFilesKey, "", 32);
  return std::strtoll(text.c_str(), nullptr, 10) != 0;
}

bool ClearCheckGameFiles() { return WriteText(kGameConfig, kCheckGameFilesKey, nullptr); }  // removes the key

namespace {
// The mirror of the first file that has the key (an empty value included:
// "no second mirror"): configload.ini, which the launcher writes from the
// settings service's list, else configbase.ini, the installer's (a fresh
// install whose settings service does not answer still reaches the
// operator's mirrors), else the default.
std::string ReadMirror(const char* key, const char* def) {
  constexpr char kMissing[] = "\x01";  // no URL holds a control character
  for (const char* file : {kConfigLoad, kConfigBase}) {
    std::string url = ReadText(file, key, kMissing, 128);
    if (url != kMissing) return url;
  }
  return def;
}
}  // namespace

std::string ReadServerBaseUrl(const char* def) { return ReadMirror("SERVERVER_FILENAME_URL", def); }

std::string ReadServerBaseUrl2(const char* def) { return ReadMirror("SERVERVER_FILENAME_URL2", def); }

bool WriteServerBaseUrl(const std::string& url) {
  return WriteText(kConfigLoad, "SERVERVER_FILENAME_URL", url.c_str());
}

std::string ReadHttpsCaFile() {
  // The first file that names a non-empty path wins, as in the launcher.
  for (const char* file : {kConfigLoad, kConfigBase}) {
    std::string path = ReadText(file, "HTTPS_CA_FILE", "", MAX_PATH);
    if (!path.empty()) return path;
  }
  return TESSARIA_HTTPS_CA_FILE;
}

std::string ReadReleasePublicKey() {
  // The build's key wins: an engine update is the one way a new key reaches
  // every install, whatever its configbase.ini holds (a key rotation ships
  // start.tsa built with the new key inside a release signed with the old
  // one). configbase.ini, which no release writes, serves builds without a
  // key; configload.ini never, as it is written from what the settings
  // service answers, and the server must not choose the key that checks
  // its own releases.
  if (kBuildReleasePublicKey[0] != '\0') return kBuildReleasePublicKey;
  return ReadText(kConfigBase, "RELEASE_PUBLIC_KEY", "", 128);
}

int64_t ReadDownloadLimitKib() {
  for (const char* file : {kGameConfig, kConfigBase}) {
    const std::string text = ReadText(file, "DOWNLOAD_LIMIT_KIB", "", 32);
    if (text.empty()) continue;
    const long long kib = std::strtoll(text.c_str(), nullptr, 10);
    // Beyond 4 TiB/s no line is that fast: the same as no limit.
    return kib > 0 && kib < (1LL << 32) ? kib : 0;
  }
  return 0;
}

}  // namespace engine_config
