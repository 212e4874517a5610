// Stand-in for the game client "voxapc.exe": records its arguments beside
// itself, shows a top-level window of the game's class, and closes after its
// lifetime (TESSARIA_VOXAPC_LIFETIME_MS, default 3 s) or as soon as the file
// "voxapc.quit" appears beside it. With TESSARIA_VOXAPC_WINDOW=none it shows
// no window and ends after its lifetime; with "unwatched" its window has a
// class no launcher watches for (standin_options.h).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "handles/file_handles.h"
#include "testenv/game-standin/standin_options.h"
#include "testenv/game-standin/standin_painting.h"

namespace {

const UINT_PTR kPollTimer = 1;
const UINT kPollMs = 100;

std::string ExecutableFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

void RecordArguments(const std::string& folder) {
  const std::string arguments = standin::ArgumentsOf(GetCommandLineA());
  // Written aside and renamed into place, so that a test waiting for the file
  // never reads it half written.
  const std::string path = folder + standin::kCommandLineFile;
  const std::string partial = path + ".part";
  StdioFile out = StdioFile::Open(partial.c_str(), "wb");
  if (!out) return;
  const bool written = std::fwrite(arguments.data(), 1, arguments.size(), out.get()) == arguments.size();
  if (out.CloseChecked() && written) MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

struct StandIn {
  std::string quitFile;
  DWORD deadline = 0;
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<StandIn*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_TIMER:
      if (self && (static_cast<LONG>(GetTickCount() - self->deadline) >= 0 ||
                   GetFileAttributesA(self->quitFile.c_str()) != INVALID_FILE_ATTRIBUTES)) {
        DestroyWindow(window);
      }
      return 0;
    case WM_PAINT:
      standin::PaintWindow(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kPollTimer);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::string folder = ExecutableFolder();
  RecordArguments(folder);

  StandIn self;
  self.quitFile = folder + standin::kQuitSignalFile;
  const unsigned lifetime = standin::LifetimeFrom(std::getenv(standin::kLifetimeVariable));
  self.deadline = GetTickCount() + lifetime;
  const char* windowMode = std::getenv(standin::kWindowVariable);
  if (windowMode != nullptr && std::string(windowMode) == "none") {
    Sleep(lifetime);
    return 0;
  }

  const bool unwatched = windowMode != nullptr && std::string(windowMode) == "unwatched";
  const wchar_t* windowClass = unwatched ? standin::kUnwatchedWindowClass : standin::kWindowClass;
  WNDCLASSW cls = {};
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = instance;
  cls.lpszClassName = windowClass;
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (!RegisterClassW(&cls)) return 1;
  HWND window = CreateWindowExW(0, windowClass, L"Tessaria", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&self));
  SetTimer(window, kPollTimer, kPollMs, nullptr);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
