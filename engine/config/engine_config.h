#pragma once
// The engine's configuration keys, all in section [OPTION], read and written
// through the private-profile functions at the moment of use (no cache).
// Values longer than a key's buffer are cut to buffer size - 1.
#include <cstdint>
#include <string>

#include "config/retry_pause_settings.h"

// Built-in update server base URL, used when configload.ini names none; set at
// build time (CMake cache variable TESSARIA_DEFAULT_SERVER_BASE_URL, by default
// 127.0.0.1 port 9, where nothing listens).
extern const char DefaultServerBaseUrl[];

namespace engine_config {

inline constexpr char kGameConfig[] = "./gameconfig.ini";
inline constexpr char kConfigBase[] = "./configbase.ini";
inline constexpr char kConfigLoad[] = "./configload.ini";

// A key of an INI file: reads with its default and buffer size.
std::string ReadText(const char* file, const char* key, const char* def, int bufferSize);
bool WriteText(const char* file, const char* key, const char* value);

// gameconfig
std::string ReadCurVer();  // default "1.0.0.0", 128 bytes
bool WriteCurVer(const std::string& version);
std::string ReadServerArchiveName();  // SERVERVER_FILENAME_URL_BQ, default "serverBQ.zip"
std::string ReadFirstPatchName();     // FIRST_PATCH_BQ, default empty
uint32_t ReadFirstPatchCrc32();       // FIRST_PATCH_BQ_CRC32, default "0", 64-bit decimal cut to 32
bool WriteFirstPatch(const std::string& name, const std::string& crc32Text);
// RETRY_PAUSE_MS and RETRY_PAUSE_MAX_MS: the pauses between the attempts of a
// failing download (transfer/retry_pause.h), held to their limits.
RetryPauseSettings ReadRetryPauseSettings();

// CHECK_GAME_FILES: a host's request for a check of every game file (the
// "check game files" of the launcher, engine-host --repair). The host writes
// 1 before it calls GameStart; the engine reads it at GameStart and clears it
// (removes the key) once the check has completed, so a stopped or killed
// check runs again at the next start. Any non-zero number asks; missing, 0
// or no number: no request.
inline constexpr char kCheckGameFilesKey[] = "CHECK_GAME_FILES";
bool ReadCheckGameFiles();
bool ClearCheckGameFiles();

// The update server's base URLs from the first file that has the key:
// configload.ini (the settings service's list), else configbase.ini (the
// installer's), else the default. The patch-list reader passes an empty
// default instead of DefaultServerBaseUrl. Written only into configload.ini.
std::string ReadServerBaseUrl(const char* def = DefaultServerBaseUrl);   // SERVERVER_FILENAME_URL
std::string ReadServerBaseUrl2(const char* def = DefaultServerBaseUrl);  // SERVERVER_FILENAME_URL2
bool WriteServerBaseUrl(const std::string& url);

// HTTPS_CA_FILE: a PEM file of roots trusted besides the system store (test
// and private deployments), from configload.ini, else configbase.ini, else
// the build's TESSARIA_HTTPS_CA_FILE (by default none). Every transfer reads
// it when it is set up; TLS is verified with or without it.
std::string ReadHttpsCaFile();

// The build's TESSARIA_RELEASE_PUBLIC_KEY (build_release_key.h), else
// RELEASE_PUBLIC_KEY of configbase.ini (by default empty): the operator's
// Ed25519 public key as 64 hexadecimal digits (release_signature.h). Empty:
// releases are taken unsigned. A value that is not a key refuses
// every release (signing was asked for; nothing can satisfy it).
std::string ReadReleasePublicKey();

// DOWNLOAD_LIMIT_KIB: kibibytes per second for all update downloads together
// (transfer/download_limiter.h), read at the start of each download; from
// gameconfig.ini (the player's), else configbase.ini (the release's default).
// 0, missing, negative or no number: no limit.
int64_t ReadDownloadLimitKib();

}  // namespace engine_config
