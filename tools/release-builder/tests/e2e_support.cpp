/*
 * Helpers for the end-to-end update tests. They fetch local URLs with libcurl, build paths in the
 * e2e work folder, and build per-case URLs keyed by a label. They also read and write the OPTION
 * section of INI files, run the engine host as a child process, prepare a game folder and check it
 * against a built game tree. Requests are parsed out of nginx's access log, and the statistics
 * collector is polled. A case calls PrepareGame before RunHost, then ExpectGameStarted, and
 * CloseGameStandIn at the end; a second run in the same folder needs ReinstateGameStandIn first.
 * ExtractBasePatch changes the process-wide current folder, and HostProcess::Start sets a
 * process-wide environment variable.
 */
#include <curl/curl.h>  // before windows.h: it brings winsock2.h

#include "tools/release-builder/tests/e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"
#include "tools/release-builder/utf8_file.h"
#include "archive/zip_file.h"

namespace e2e {

namespace {

// libcurl write callback that appends each chunk to the std::string given as CURLOPT_WRITEDATA.
// Returning anything other than size*count would make curl abort with a write error.
size_t Append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The base patch of a release: the oldest version as an installer lays it out.
void ExtractBasePatch(const fs::path& game, const std::string& release) {
  // The zip reader extracts below the current folder, so the current folder is switched to the
  // game and restored afterwards. This is process-wide, so nothing may rely on the current folder
  // in between.
  const fs::path previous = fs::current_path();
  fs::current_path(game);
  bool ok;
  {
    // The inner scope closes the archive before the folder is restored, and the restore comes
    // before the assertion, so a failed extraction still leaves the current folder as it was.
    CZipFile base;
    ok = base.Open(WorkPath(release + "/" + kBasePatch).c_str()) && base.ExtractAll(nullptr);
  }
  fs::current_path(previous);
  ASSERT_TRUE(ok) << "the base patch of " << release << " did not extract";
}

}  // namespace

// The engine's final text as the host prints it (UTF-8), with the count.
std::string CheckDoneText(int fixed) {
  // The count sits between two fixed UTF-8 byte runs, with a space on each side; for example,
  // fixed 3 puts " 3 " between them, followed by a newline.
  return "text: "
         "\xE6\xB8\xB8\xE6\x88\x8F\xE6\x96\x87\xE4\xBB\xB6\xE6\xA3\x80\xE6\x9F\xA5\xE5\xAE\x8C\xE6\x88\x90\xEF\xBC"
         "\x8C\xE4\xBF\xAE\xE5\xA4\x8D\xE4\xBA\x86 " +
         std::to_string(fixed) + " \xE4\xB8\xAA\xE6\x96\x87\xE4\xBB\xB6\n";
}
// The same in Launch.log (GBK).
std::string CheckDoneLogLine(int fixed) {
  // The same line in GBK, without the "text: " prefix that only the host's output carries.
  return "\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE\xBC\xEC\xB2\xE9\xCD\xEA\xB3\xC9\xA3\xAC\xD0\xDE\xB8\xB4\xC1\xCB " +
         std::to_string(fixed) + " \xB8\xF6\xCE\xC4\xBC\xFE\n";
}

// The result is empty both when curl cannot be initialised and when the transfer fails. An HTTP
// error status is not a curl error here, so an error page's body is returned.
std::string Fetch(const std::string& url) {
  std::string body;
  CURL* curl = curl_easy_init();
  if (!curl) return body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // never through a proxy of the environment
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // CURLOPT_TIMEOUT bounds the whole transfer, in seconds.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  // A partly received body is discarded, so callers only ever see a complete answer or "".
  if (curl_easy_perform(curl) != CURLE_OK) body.clear();
  curl_easy_cleanup(curl);
  return body;
}

std::string WorkPath(const std::string& relative) {
  return tessaria::test::HostPath(std::string(E2E_WORK_DIR) + "/" + relative);
}

std::string CaseMarker(const std::string& label) {
  return "127.0.0.1:" + std::to_string(tessaria::test::ServerPort(kServer)) + "/" + label + "/";
}

std::string CaseBaseUrl(const std::string& label) { return "http://" + CaseMarker(label); }

namespace {
std::string PortalUrl(const std::string& what) {
  return "http://127.0.0.1:" + std::to_string(tessaria::test::ServerPort(kPortal)) + "/" + what;
}
}  // namespace

std::string PortalBaseUrl(const std::string& label) { return PortalUrl(label + "/"); }

bool ShowPortal(const std::string& label, int count, const std::string& file) {
  // The label and file are put into the query unescaped, so they must not contain '&', '=' or
  // spaces.
  std::string url = PortalUrl("_portal?label=" + label + "&count=" + std::to_string(count));
  if (!file.empty()) url += "&file=" + file;
  // Only the exact body "ok\n" counts; a failed Fetch returns "", which gives false.
  return Fetch(url) == "ok\n";
}

std::string PortalRequests(const std::string& label) { return Fetch(PortalUrl("_requests?label=" + label)); }

std::string PublicKey(const std::string& name) {
  // Trailing CR and LF are stripped so that the result is exactly the key text; whitespace inside
  // it is left alone.
  std::string hex = reltest::ReadFile(WorkPath("keys/" + name + ".pub"));
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
  return hex;
}

std::string IniValue(const fs::path& file, const char* key) {
  // Values longer than the 260-character buffer are truncated. A missing key or file yields the
  // default "".
  char value[260] = "";
  GetPrivateProfileStringA("OPTION", key, "", value, sizeof value, file.string().c_str());
  return value;
}

void SetIni(const fs::path& file, const char* key, const std::string& value) {
  // The section is always OPTION. An empty value still writes the key with nothing after '=',
  // rather than deleting it.
  WritePrivateProfileStringA("OPTION", key, value.c_str(), file.string().c_str());
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // Each search restarts one character past the previous match, so overlapping matches count: "aa"
  // occurs twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool HostProcess::Start(const fs::path& game, const std::string& hostName, const fs::path& outputPath, int timeLimitMs,
                        const std::string& extraArguments) {
  // The executable path is quoted so that spaces in the game folder survive. kData and the extra
  // arguments are appended as they are.
  std::string command =
      "\"" + (game / hostName).string() + "\" --data " + kData + " --time-limit " + std::to_string(timeLimitMs);
  // An engine that goes idle without finishing or stopping ends the run as a
  // stall (exit code 5, the state named in the output), not at the time limit.
  if (timeLimitMs > kStallLimitMs) command += " --stall-limit " + std::to_string(kStallLimitMs);
  if (!extraArguments.empty()) command += " " + extraArguments;
  // The stand-in closes by itself soon after it started.
  SetEnvironmentVariableA("TESSARIA_VOXAPC_LIFETIME_MS", "1500");
  return ChildProcess::Start(command, game.string(), outputPath.string());
}

HostRun RunHost(const fs::path& game, const std::string& hostName, const fs::path& outputPath, int timeLimitMs,
                const std::string& extraArguments) {
  HostRun run;
  HostProcess host;
  // When the start fails, the run keeps its defaults: exit code 999 and empty output.
  if (!host.Start(game, hostName, outputPath, timeLimitMs, extraArguments)) return run;
  // The host ends by itself at its time limit at the latest.
  if (!host.Wait(static_cast<DWORD>(timeLimitMs) + 20000)) host.Terminate();
  run.exitCode = host.ExitCode();
  run.output = host.Output();
  return run;
}

void PrepareGame(const fs::path& game, const std::string& label, const std::string& hostName, bool installed,
                 const std::string& release) {
  const int port = tessaria::test::ServerPort(kServer);
  // A zero port would give unusable URLs, so the case stops before touching the folder.
  ASSERT_NE(port, 0);
  fs::create_directories(game);
  const fs::path configBase = game / "configbase.ini";
  if (installed) {
    ASSERT_NO_FATAL_FAILURE(ExtractBasePatch(game, release));
    SetIni(configBase, "CurVer", "1.0.0.1");
    SetIni(configBase, "FIRST_PATCH_BQ", "");
  } else {
    // Nothing installed yet: any first-patch name asks for the server's.
    SetIni(configBase, "CurVer", "1.0.0.0");
    SetIni(configBase, "FIRST_PATCH_BQ", "not-installed");
  }
  const std::string collector = tessaria::test::ServerUrl("stats_collector") + "/tessaria";
  // All three statistics URLs point at the collector, so every route the engine picks ends up in
  // the same records.
  for (const char* key : {"STATS_URL_DOMESTIC", "STATS_URL_INTERNAL", "STATS_URL_OVERSEAS"}) {
    SetIni(configBase, key, collector);
  }
  // An installed game already has its own state file, made from the template
  // at its first start.
  if (installed) fs::copy_file(configBase, game / "gameconfig.ini");
  const std::string base = CaseBaseUrl(label);
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL", base);
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL2", base);

  const fs::path hostDir = fs::path(tessaria::test::HostPath(ENGINE_HOST_PATH)).parent_path();
  // Copying without overwrite throws if a host of that name is already there.
  fs::copy_file(hostDir / "engine-host.exe", game / hostName);
  fs::copy_file(hostDir / "start.tsa", game / "start.tsa");
}

void ExpectGameMatches(const fs::path& game, const std::string& build, const std::vector<std::string>& except) {
  // The expectation comes from the build folder that the release builder made, not from the game
  // under test.
  const GameTree tree = ScanGameFolder(WorkPath(build));
  ASSERT_EQ(tree.error, "");
  for (const GameFile& file : tree.files) {
    // Exclusions match logical paths, while files are looked up by their installed paths.
    if (std::find(except.begin(), except.end(), file.logicalPath) != except.end()) continue;
    std::string md5;
    // EXPECT rather than ASSERT, so every bad file is reported. When a file is missing, md5 stays
    // empty, and the next check fails as well.
    EXPECT_TRUE(Md5OfFile((game / Utf8Path(file.installedPath)).u8string(), &md5)) << file.installedPath << " missing";
    EXPECT_EQ(md5, file.contentMd5) << file.installedPath;
  }
}

void ExpectRemovedGone(const fs::path& game, const std::string& older, const std::string& newer) {
  const GameTree before = ScanGameFolder(WorkPath(older));
  const GameTree after = ScanGameFolder(WorkPath(newer));
  ASSERT_EQ(before.error, "");
  ASSERT_EQ(after.error, "");
  std::set<std::string> kept;
  // Files whose installed path still exists in the newer build are skipped, even when their
  // content changed.
  for (const GameFile& file : after.files) kept.insert(file.installedPath);
  int removed = 0;
  for (const GameFile& file : before.files) {
    if (kept.count(file.installedPath) != 0) continue;
    ++removed;
    EXPECT_FALSE(fs::exists(game / Utf8Path(file.installedPath)))
        << file.installedPath << " (" << file.logicalPath << ") not removed";
  }
  // This guards against a pass with nothing checked when the two builds share every installed
  // path.
  EXPECT_GT(removed, 0) << newer << " removes nothing of " << older;
}

void ExpectGameStarted(const fs::path& game) {
  // The stand-in creates the file and then writes its line: wait for the
  // whole line, not only for the file.
  const fs::path cmdline = game / "voxapc.cmdline";
  std::string arguments;
  tessaria::test::WaitUntil(
      [&] {
        if (fs::exists(cmdline)) arguments = reltest::ReadFile(cmdline.string());
        // The line is complete once there is a '&' with something after it. For an empty read,
        // find fails first, so back() is never reached.
        return arguments.find('&') != std::string::npos && arguments.back() != '&';
      },
      10000);
  // WaitUntil's result is not checked; after a timeout, these assertions report what was missing.
  ASSERT_TRUE(fs::exists(cmdline)) << "the game stand-in did not start";
  const auto amp = arguments.find('&');
  ASSERT_NE(amp, std::string::npos) << arguments;
  // The expected form is "parenthwnd=<digits, optionally signed>&<data>". For
  // "parenthwnd=-1234&baseinfo=...", the '&' is at 16, and the first non-digit from 11 is that
  // same '&'.
  EXPECT_EQ(arguments.substr(0, 11), "parenthwnd=");
  EXPECT_GT(amp, 11u);
  EXPECT_EQ(arguments.find_first_not_of("-0123456789", 11), amp) << arguments;
  EXPECT_EQ(arguments.substr(amp + 1), kData);
}

void CloseGameStandIn(const fs::path& game) {
  // The empty file voxapc.quit is the signal to close.
  reltest::WriteFile((game / "voxapc.quit").string(), "");
  // Its program file can be deleted once it has ended (a running program's
  // file cannot): wait for that, so the scratch folder goes completely.
  const std::string program = (game / "voxapc.exe").string();
  // Done once the delete succeeds or the file is already gone. The timeout is not checked, so
  // teardown carries on regardless.
  tessaria::test::WaitUntil(
      [&] { return DeleteFileA(program.c_str()) || GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES; },
      5000);
}

void ReinstateGameStandIn(const fs::path& game, const std::string& build) {
  std::error_code ec;
  // The error_code overload turns a failed copy into a test failure instead of an exception.
  // Overwrite covers a program file that was never deleted.
  fs::copy_file(WorkPath(build + "/voxapc.exe"), game / "voxapc.exe", fs::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << "cannot copy the stand-in back: " << ec.message();
  // A missing record is not an error here. Removing the record makes the next ExpectGameStarted
  // wait for a fresh one instead of reading the old one.
  fs::remove(game / "voxapc.cmdline", ec);
}

std::string AccessLog(const std::string& server) { return reltest::ReadFile(WorkPath(server + "/access.log")); }

size_t AccessLogSize() { return AccessLog().size(); }

std::vector<Request> CaseRequests(const std::string& label, size_t since, const std::string& server) {
  std::vector<Request> requests;
  const std::string log = AccessLog(server);
  const std::string prefix = "\"GET /" + label + "/";
  // `since` skips the log of earlier cases; each search continues one byte past the previous
  // match.
  for (auto at = log.find(prefix, since); at != std::string::npos; at = log.find(prefix, at + 1)) {
    const auto start = at + prefix.size();
    // The file part ends at a space, '?', quote or newline. A last line with none of these stops
    // the parse.
    const auto end = log.find_first_of(" ?\"\n", start);
    if (end == std::string::npos) break;
    Request request;
    request.file = log.substr(start, end - start);
    // "GET /label/file?query HTTP/1.1" <status> <body bytes sent> ...
    const auto quote = log.find('"', start);
    if (quote != std::string::npos) {
      char* after = nullptr;
      // strtol skips the space after the closing quote, and `after` then points at the byte count.
      // Without a quote, the defaults of 0 and -1 remain.
      request.status = static_cast<int>(std::strtol(log.c_str() + quote + 1, &after, 10));
      request.bytesSent = std::strtoll(after, nullptr, 10);
    }
    requests.push_back(request);
  }
  return requests;
}

int CountRequests(const std::vector<Request>& requests, const std::string& file) {
  int count = 0;
  for (const Request& request : requests) count += request.file == file ? 1 : 0;
  return count;
}

std::string StatisticsRecords(const std::string& marker, int expected) {
  std::string records;
  tessaria::test::WaitUntil(
      [&] {
        // Each poll fetches the records again. After 30 s, the last fetch is returned even if it
        // is short, so the caller's count check shows what arrived.
        records = Fetch(tessaria::test::ServerUrl("stats_collector") + "/_records");
        return Occurrences(records, marker) >= expected;
      },
      30000);
  return records;
}

}  // namespace e2e
