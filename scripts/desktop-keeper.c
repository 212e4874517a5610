/* Keeps Wine's desktop process alive for a whole test run.
 *
 * Wine ends its desktop process (explorer.exe /desktop) shortly after the
 * last program with a window has gone, and starts it again for the next
 * one; started from a test program, it inherits that test's output pipe, and
 * CTest then waits for the desktop to quit before it can end the test. This
 * program holds a hidden window for the run so the desktop stays up, started
 * by the harness detached from every pipe. It ends when the wineserver is
 * stopped, or after 12 hours at the most. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  (void)instance;
  (void)previous;
  (void)command;
  (void)show;
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
  if (!window) return 1;
  Sleep(12u * 3600u * 1000u);
  DestroyWindow(window);
  return 0;
}
