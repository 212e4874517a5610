#include <curl/curl.h>  // before windows.h: it brings winsock2.h

#include "app/tests/pebblet_process.h"

#include <gtest/gtest.h>

#include "tools/release-builder/tests/e2e_support.h"
#include "handles/curl_handles.h"
#include "handles/win_handles.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"

namespace pebblet_test {

namespace {

fs::path BuildPath(const char* path) { return fs::path(tessaria::test::HostPath(path)); }

struct Search {
  DWORD processId;
  std::vector<HWND> windows;
};

// EnumWindows callback: it always returns TRUE so every top-level window is visited, and it keeps
// only the visible ones owned by search->processId.
BOOL CALLBACK Collect(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) search->windows.push_back(window);
  return TRUE;
}

// Class names longer than 63 characters are truncated; the dialog class "#32770" compared below
// fits.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

}  // namespace

void PrepareLauncherGame(const fs::path& game, const std::string& label, Splash splash, bool withEngine,
                         bool installed) {
  ASSERT_NO_FATAL_FAILURE(e2e::PrepareGame(game, label, "engine-host.exe", installed));
  // Pebblet.exe, copied below, is what Start runs in place of the program PrepareGame put here.
  fs::remove(game / "engine-host.exe");
  if (!withEngine) fs::remove(game / "start.tsa");
  fs::copy_file(BuildPath(PEBBLET_PATH), game / "Pebblet.exe");
  fs::copy(BuildPath(PLUGINRES_DIR), game / "pluginres", fs::copy_options::recursive);
  const fs::path domesticSplash = game / "pluginres" / "start1_ch.png";
  // k32Bit keeps the splash copied from pluginres as it is, k24Bit overwrites it with the fixture
  // without alpha, and kNone deletes it.
  if (splash == Splash::k24Bit) {
    fs::copy_file(BuildPath(LAUNCHER_FIXTURES_DIR) / "splash24" / "start1_ch.png", domesticSplash,
                  fs::copy_options::overwrite_existing);
  } else if (splash == Splash::kNone) {
    fs::remove(domesticSplash);
  }
  const std::string collector = tessaria::test::ServerUrl("stats_collector") + "/tessaria";
  // Each event URL gets the plain collector's base with "/tessaria" appended.
  for (const char* key : {"EVENT_URL_DOMESTIC", "EVENT_URL_TEST", "EVENT_URL_OVERSEAS_A", "EVENT_URL_OVERSEAS_B"}) {
    e2e::SetIni(game / "configbase.ini", key, collector);
  }
}

namespace {

// libcurl write callback: returning size * count reports every byte as taken; any other value
// would make libcurl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A GET, or a POST when postBody is given. The result is empty when the handle cannot be made or
// on any curl error, including the 10-second timeout, so an empty reply body and a failure look
// the same.
std::string Transfer(const std::string& url, const std::string* postBody, const std::string& ca) {
  std::string body;
  CurlEasy curl;
  if (!curl) return body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
  // libcurl keeps only the pointer, so *postBody must outlive curl_easy_perform; the caller's
  // string does.
  if (postBody != nullptr) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, postBody->c_str());
  // Any partial body received before an error is discarded.
  if (curl_easy_perform(curl.get()) != CURLE_OK) body.clear();
  return body;
}

}  // namespace

std::string TestCaFile() { return tessaria::test::FixturePath("standin_ca/tls_test_ca.pem"); }

std::string FetchTls(const std::string& url, const std::string& caFile) { return Transfer(url, nullptr, caFile); }
std::string PostTls(const std::string& url, const std::string& body) { return Transfer(url, &body, TestCaFile()); }
std::string TlsUrl(const std::string& server) {
  return "https://127.0.0.1:" + std::to_string(tessaria::test::ServerPort(server));
}

void UseLauncherServices(const fs::path& game, const std::string& mirrors, const std::string& mirrorsApiid) {
  const fs::path configBase = game / "configbase.ini";
  for (const char* key : {"SETTINGS_URL_DOMESTIC", "SETTINGS_URL_OVERSEAS"}) {
    e2e::SetIni(configBase, key, TlsUrl("pebblet_settings_service"));
  }
  for (const char* key : {"VERSION_URL_DOMESTIC", "VERSION_URL_OVERSEAS"}) {
    e2e::SetIni(configBase, key, TlsUrl("pebblet_version_file"));
  }
  for (const char* key : {"EVENT_URL_DOMESTIC", "EVENT_URL_TEST", "EVENT_URL_OVERSEAS_A", "EVENT_URL_OVERSEAS_B"}) {
    e2e::SetIni(configBase, key, TlsUrl("launcher_stats_collector_tls") + "/tessaria");
  }
  e2e::SetIni(configBase, "HTTPS_CA_FILE", TestCaFile());
  fs::remove(game / "configload.ini");
  // With mirrorsApiid "110" this is ".../_mirrors?apiid=110"; with an empty one there is no query
  // string. The reply to the POST is ignored.
  const std::string control = TlsUrl("pebblet_settings_service") + "/_mirrors" +
                              (mirrorsApiid.empty() ? std::string() : "?apiid=" + mirrorsApiid);
  PostTls(control, mirrors);
}

bool PebbletProcess::Start(const fs::path& game) {
  // The game stand-in closes by itself soon after it started.
  SetEnvironmentVariableA("TESSARIA_VOXAPC_LIFETIME_MS", std::to_string(gameLifetimeMs).c_str());
  SetEnvironmentVariableA("TESSARIA_VOXAPC_WINDOW", gameWindow ? "shown" : "none");
  // The path is quoted so that a folder with spaces stays one argument.
  const std::string command = "\"" + (game / "Pebblet.exe").string() + "\"";
  return ChildProcess::Start(command, game.string(), (game / "pebblet.out").string());
}

std::vector<HWND> ProcessWindows(DWORD processId) {
  Search search{processId, {}};
  EnumWindows(&Collect, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

namespace {

// The first visible top-level window of the process that passes `matches`
// (polls up to timeoutMs); null when none appears.
template <typename Matches>
HWND WaitForWindow(DWORD processId, Matches matches, int timeoutMs) {
  HWND found = nullptr;
  tessaria::test::WaitUntil(
      [&] {
        // Each poll enumerates the windows again, so a window that appears later is found; the
        // first match in enumeration order wins.
        for (HWND window : ProcessWindows(processId)) {
          if (matches(window)) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

}  // namespace

HWND WaitForWindowOfSize(DWORD processId, int width, int height, int timeoutMs) {
  return WaitForWindow(
      processId,
      [&](HWND window) {
        RECT client = {};
        GetClientRect(window, &client);
        // A client rectangle starts at 0,0, so right and bottom are the width and height, for
        // example 960 and 640 for the splash.
        return client.right == width && client.bottom == height;
      },
      timeoutMs);
}

HWND WaitForWindowWithChild(DWORD processId, int childId, int timeoutMs) {
  return WaitForWindow(
      processId, [&](HWND window) { return GetDlgItem(window, childId) != nullptr; }, timeoutMs);
}

MessageBoxSeen WaitForMessageBox(DWORD processId, int timeoutMs) {
  MessageBoxSeen seen;
  seen.box = WaitForWindow(
      processId, [](HWND window) { return ClassOf(window) == L"#32770" && GetDlgItem(window, IDOK) != nullptr; },
      timeoutMs);
  if (seen.box != nullptr) {
    // The message text is the box's static control (id 0xFFFF).
    wchar_t text[512] = {};
    // Text beyond 511 characters is truncated.
    GetDlgItemTextW(seen.box, 0xFFFF, text, 512);
    seen.text = text;
  }
  return seen;
}

namespace {

// Starts a program of the host; Wine cannot wait for its end.
bool StartHostProgram(std::string command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  // CreateProcessA may write into the command-line buffer, hence the mutable copy taken by value.
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return false;
  }
  // Both handles are closed on return without waiting for the program.
  ScopedHandle process(started.hProcess);
  ScopedHandle thread(started.hThread);
  return true;
}

}  // namespace

bool ClickWithTheMouse(HWND control) {
  RECT area = {};
  if (!GetWindowRect(control, &area)) return false;
  // The centre in screen coordinates: a control spanning left 100 to right 200 is clicked at x
  // 150. --sync makes xdotool wait until the pointer has moved before clicking.
  return StartHostProgram("/usr/bin/xdotool mousemove --sync " + std::to_string((area.left + area.right) / 2) + " " +
                          std::to_string((area.top + area.bottom) / 2) + " click 1");
}

namespace {

// xdotool's words for a click at the centre of a control.
std::string ClickWords(HWND control) {
  RECT area = {};
  if (!GetWindowRect(control, &area)) return std::string();
  // The trailing "sleep 0.3 " lets callers append a type or key command that runs after the click
  // has settled.
  return "mousemove --sync " + std::to_string((area.left + area.right) / 2) + " " +
         std::to_string((area.top + area.bottom) / 2) + " click 1 sleep 0.3 ";
}

}  // namespace

void ParkTheMouse() {
  if (!StartHostProgram("/usr/bin/xdotool mousemove --sync 0 0")) return;
  POINT at = {1, 1};
  // Polls every 20 ms, for about 5 seconds at most, until the cursor reads 0,0; it also stops if
  // GetCursorPos fails.
  for (int waited = 0; waited <= 5000 && GetCursorPos(&at) && (at.x != 0 || at.y != 0); waited += 20) Sleep(20);
}

bool ClickAndType(HWND control, const std::string& text) {
  const std::string click = ClickWords(control);
  // Empty click words mean the control's rectangle could not be read, and then nothing is started.
  return !click.empty() && StartHostProgram("/usr/bin/xdotool " + click + "type --delay 40 \"" + text + "\"");
}

bool ClickAndPressKeys(HWND control, const std::string& keys) {
  const std::string click = ClickWords(control);
  return !click.empty() && StartHostProgram("/usr/bin/xdotool " + click + "key --delay 60 " + keys);
}

bool PressKeys(const std::string& keys) { return StartHostProgram("/usr/bin/xdotool key --delay 150 " + keys); }

bool ShootScreen(const std::string& unixPath, int timeoutMs) {
  const fs::path local = tessaria::test::HostPath(unixPath);
  std::error_code error;
  // An earlier shot at the same path is removed first, so a stale file cannot pass the size check.
  fs::remove(local, error);
  if (!StartHostProgram("/usr/bin/import -window root " + unixPath)) return false;
  // The file counts as finished once it is non-empty and its size is unchanged across a 200 ms
  // pause; each round adds 200 ms toward timeoutMs.
  for (int waited = 0; waited <= timeoutMs; waited += 200) {
    const auto size = fs::file_size(local, error);
    Sleep(200);
    if (!error && size > 0 && fs::file_size(local, error) == size) return true;
  }
  return false;
}

// Posted rather than sent, so the test never blocks on the launcher's message loop.
void PressOk(const MessageBoxSeen& box) { PostMessageW(box.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

}  // namespace pebblet_test
