#pragma once
// Shared pieces of the end-to-end tests: the headless engine host run as a
// real process in a game folder, the game folder itself (installed at the
// oldest version or fresh), the INI values, nginx's access log and the
// statistics collector. Every case fetches the release under a www path of
// its own ("label"), which tells its requests and records apart.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace e2e {

namespace fs = std::filesystem;

constexpr char kServer[] = "e2e_update_server";
// The patch archives of the releases the server script writes.
constexpr char kBasePatch[] = "tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip";
constexpr char kStepZip[] = "tessaria-1.0.0.1-to-1.0.0.2-patch.zip";
constexpr char kStep7z[] = "tessaria-1.0.0.2-to-1.0.0.3-patch.7z";
// The data text every host run hands the engine (the launcher's empty account).
constexpr char kData[] = "baseinfo=ZTJlLWFjY291bnQ*";
// Long enough for a whole update on a busy machine; runs that end sooner
// return at once.
constexpr int kDefaultTimeLimitMs = 180000;
// An engine idle this long (no new text or fraction, nothing written to
// update\ or Launch.log) while neither finished nor stopped has stalled: a
// run with a longer time limit ends there, with the host's exit code 5.
constexpr int kStallLimitMs = 20000;
constexpr DWORD kHostStalledExitCode = 5;

// The body of a GET from a local server (direct, 10 s at most); "" on failure.
std::string Fetch(const std::string& url);

// <e2e work folder>/<relative>, as this program's file functions take it.
std::string WorkPath(const std::string& relative);

// "127.0.0.1:<port>/<label>/" and the base URL "http://" + that.
std::string CaseMarker(const std::string& label);
std::string CaseBaseUrl(const std::string& label);

// The captive-portal stand-in (testenv/captive_portal.py) in front of the
// same www folder: "http://127.0.0.1:<its port>/<label>/", and its next
// `count` answers under the case's path (only for `file` when given) made a
// sign-in page; false when the stand-in did not answer.
constexpr char kPortal[] = "e2e_captive_portal";
std::string PortalBaseUrl(const std::string& label);
bool ShowPortal(const std::string& label, int count, const std::string& file = std::string());
// The stand-in's record of the case's requests (JSON: {"file", "answer"}).
std::string PortalRequests(const std::string& label);

// The public key <work>/keys/<name>.pub as the engine takes it (64 hex digits).
std::string PublicKey(const std::string& name);

std::string IniValue(const fs::path& file, const char* key);
void SetIni(const fs::path& file, const char* key, const std::string& value);

int Occurrences(const std::string& text, const std::string& part);

// The engine's final text of the check of every game file with the count of
// files fixed, as the host prints it (UTF-8) and as Launch.log has it (GBK).
std::string CheckDoneText(int fixed);
std::string CheckDoneLogLine(int fixed);

// One run of the engine host: started in the game folder with the data text
// (and further host arguments, if any), its output (progress texts as UTF-8)
// written to a file. A host still running when the object goes is terminated
// and waited for.
class HostProcess : public tessaria::test::ChildProcess {
 public:
  bool Start(const fs::path& game, const std::string& hostName, const fs::path& outputPath,
             int timeLimitMs = kDefaultTimeLimitMs, const std::string& extraArguments = std::string());
};

struct HostRun {
  DWORD exitCode = 999;
  std::string output;
};

// Starts the host and waits for its end (a little longer than its own limit).
HostRun RunHost(const fs::path& game, const std::string& hostName, const fs::path& outputPath,
                int timeLimitMs = kDefaultTimeLimitMs, const std::string& extraArguments = std::string());

// A game folder for one case: the engine host (under `hostName`: the engine's
// single-instance mutex is named after the executable) and start.tsa copied
// in, statistics sent to the collector, both base URLs set to the case's
// path. Installed: the base patch of <work>/<release> extracted and CurVer
// 1.0.0.1 in "gameconfig.ini"; fresh: only "configbase.ini" asking for the
// server's base patch. Fails the current test on error (use
// ASSERT_NO_FATAL_FAILURE).
void PrepareGame(const fs::path& game, const std::string& label, const std::string& hostName, bool installed,
                 const std::string& release = "release");

// Every file of the game build <work>/<build> (for example "games/1.0.0.3")
// in place in the game folder with its content (failures reported per file),
// but the logical paths in `except`.
void ExpectGameMatches(const fs::path& game, const std::string& build, const std::vector<std::string>& except = {});

// Every file of the game build <work>/<older> that <work>/<newer> does not
// have gone from the game folder (the files the steps between them remove).
void ExpectRemovedGone(const fs::path& game, const std::string& older, const std::string& newer);

// The game stand-in started with "parenthwnd=" + the host window + "&" + the
// data text (waits a little for the file it writes).
void ExpectGameStarted(const fs::path& game);
// Asks a running stand-in to close now instead of after its lifetime, and
// waits (at most 5 s) until it has; its program file is deleted then.
void CloseGameStandIn(const fs::path& game);

// For a further run in the same game folder: the stand-in's program file
// (which CloseGameStandIn deletes) copied back from <work>/<build>, and its
// record of the last start removed.
void ReinstateGameStandIn(const fs::path& game, const std::string& build);

// nginx's access log: one line per request with its status. It grows over
// every start of the server fixture, so a case counts from its own start.
// `server` is the work folder of the nginx whose log is read (the update
// server's by default; "nginx-tls" for the HTTPS mirror).
std::string AccessLog(const std::string& server = "nginx");
size_t AccessLogSize();
// The requests nginx logged under the case's path from the byte offset
// `since` on, in order: the file part after "/<label>/" without the query.
struct Request {
  std::string file;
  int status = 0;
  long long bytesSent = -1;  // the body bytes nginx handed over (a transfer cut short sent fewer)
};
std::vector<Request> CaseRequests(const std::string& label, size_t since, const std::string& server = "nginx");
int CountRequests(const std::vector<Request>& requests, const std::string& file);

// The collector's records; waits (bounded) until `marker` occurs at least
// `expected` times, then returns what it holds.
std::string StatisticsRecords(const std::string& marker, int expected);

}  // namespace e2e
