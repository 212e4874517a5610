/*
 * Runs the engine as the launcher would. It creates a host window, calls GameStart, sends any
 * ReGameStart texts, then pumps messages until a condition returns one of the kHost codes, after
 * which it prints why, calls GameStop and destroys the window. Each tick timer message on the host
 * window is handled here rather than dispatched: Tick lets the engine handle its messages and
 * passes its text and fraction to the printer, then the stop file and the stall watch are checked.
 */
#include "tools/engine-host/host_run.h"

#include <cstdio>
#include <string>

#include "config/engine_config.h"
#include "tools/engine-host/game_folder_view.h"
#include "tools/engine-host/host_output.h"
#include "tools/engine-host/progress_printer.h"
#include "tools/engine-host/repair_request.h"
#include "tools/engine-host/stall_watch.h"

namespace {

constexpr char kWindowClass[] = "TessariaEngineHost";
constexpr UINT_PTR kTickTimer = 1;  // the engine's timer id; the host replaces its period
// SetTimer with an id already set on the same window replaces that timer's period, so after
// GameStart the engine's timer fires every millisecond.
constexpr UINT kTickPeriodMs = 1;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window the user never sees: shown (so that the engine's hiding
// it can be observed) but off every screen, without a taskbar button.
HWND CreateHostWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = HostWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);
  // The position of -32000 keeps the 1x1 window off every screen while it counts as visible.
  return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kWindowClass, "engine host", WS_POPUP | WS_VISIBLE,
                         -32000, -32000, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// How often the host looks at what the engine writes for the stall watch.
constexpr DWORD kActivityLookMs = 500;

EngineActivity Tick(EngineModule& engine, HWND window, ProgressPrinter& printer) {
  engine.MsgHandle(window);
  char text[512] = {};
  float step = 0.0f;
  engine.GetDescAndLoadstep(text, &step);
  // The last byte is forced to end the text in case the engine fills all 512 bytes.
  text[sizeof text - 1] = '\0';
  printer.Update(text, step);
  EngineActivity activity;
  activity.text = text;
  activity.step = step;
  return activity;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int RunLoop(EngineModule& engine, HWND window, const HostOptions& options, HostOutput& output) {
  WinGameFolderView folder;
  ProgressLines lines(output, folder);
  // Asked for now, or still asked for by a check that a stop cut short.
  if (options.repair || engine_config::ReadCheckGameFiles()) lines.ShowFullCheck();
  ProgressPrinter printer(output, &lines);
  StallWatch stalls(options.stallLimitMs);
  uint64_t written = folder.WriteActivity();
  DWORD lastLook = GetTickCount();
  // Unsigned DWORD subtraction keeps the elapsed time right across a GetTickCount wrap.
  const DWORD start = GetTickCount();
  MSG message;
  for (;;) {
    // Checked before every wait, so a hidden window ends the loop on the next wake-up.
    if (!IsWindowVisible(window)) return kHostGameStarted;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= options.timeLimitMs) return kHostTimeLimit;
    // Wait for a message, but never past the time limit.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, options.timeLimitMs - elapsed, QS_ALLINPUT);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return kHostQuitRequested;
      if (message.message == WM_TIMER && message.hwnd == window && message.wParam == kTickTimer) {
        EngineActivity activity = Tick(engine, window, printer);
        if (!options.stopWhenExists.empty() && Exists(options.stopWhenExists)) return kHostStoppedOnFile;
        // Without a stall limit the folder is never scanned.
        if (options.stallLimitMs == 0) continue;
        const DWORD now = GetTickCount();
        // WriteActivity scans folders, so it runs at most every 500 ms and the last sum is reused
        // in between.
        if (now - lastLook >= kActivityLookMs) {
          lastLook = now;
          written = folder.WriteActivity();
        }
        activity.folder = written;
        // The stall watch gets the time since the loop began, together with the text, the fraction
        // and the folder sum.
        if (stalls.Stalled(now - start, activity)) {
          output.Line("stalled: " + stalls.Describe(GbkToUtf8(activity.text.c_str())));
          return kHostStalled;
        }
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

}  // namespace

int RunHost(EngineModule& engine, const HostOptions& options) {
  HWND window = CreateHostWindow();
  if (!window) {
    std::fprintf(stderr, "cannot create the host window\n");
    return kHostLoadFailed;
  }
  HostOutput output(stdout, options.timestamps);
  if (options.repair) {
    // When the request cannot be written the engine is never started, and only the window is
    // destroyed.
    if (!RequestGameFileCheck()) {
      std::fprintf(stderr, "cannot write CHECK_GAME_FILES into gameconfig.ini\n");
      DestroyWindow(window);
      return kHostLoadFailed;
    }
    output.Line("repair: the engine is asked to check every game file (CHECK_GAME_FILES=1)");
  }
  // Timestamps count from here, right before GameStart.
  output.StartClock();
  engine.GameStart(window, options.data.c_str());
  // Set after GameStart so it replaces the timer the engine set with the same id.
  SetTimer(window, kTickTimer, kTickPeriodMs, nullptr);
  for (const std::string& text : options.reGameStart) engine.ReGameStart(text.c_str());
  const int code = RunLoop(engine, window, options, output);
  if (code == kHostGameStarted) output.Line("the engine hid the host window: the game was started");
  if (code == kHostTimeLimit) output.Line("time limit of " + std::to_string(options.timeLimitMs) + " ms reached");
  if (code == kHostQuitRequested) output.Line("the engine asked the host to quit");
  if (code == kHostStoppedOnFile) output.Line(options.stopWhenExists + " exists: stopping the engine");
  // Ticks end before GameStop, and the window given to GameStart is destroyed only after the
  // engine has stopped.
  KillTimer(window, kTickTimer);
  engine.GameStop();
  output.Line("engine stopped");
  DestroyWindow(window);
  return code;
}
