#pragma once
#include <windows.h>

namespace enginetest {

// A hidden top-level window standing in for the launcher's window.
class HiddenHostWindow {
 public:
  HiddenHostWindow()
      : window_(CreateWindowExA(0, "STATIC", "engine host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr)) {}
  ~HiddenHostWindow() {
    if (window_) DestroyWindow(window_);
  }
  HiddenHostWindow(const HiddenHostWindow&) = delete;
  HiddenHostWindow& operator=(const HiddenHostWindow&) = delete;
  HWND Get() const { return window_; }

 private:
  HWND window_;
};

}  // namespace enginetest
