// Helpers of the launcher window tests: image files written where the
// windows look for them, pixels read back from the screen (layered windows
// have no client surface of their own to read), and screenshots for review.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "skin/gdiplus_include.h"

namespace dlgtest {

// Writes a w x h 32-bit PNG painted by `paint` (on a transparent start) to
// `path`, making its folder first.
void WritePng(const std::wstring& path, int w, int h, const std::function<void(Gdiplus::Graphics&)>& paint);
// A w x h PNG of one colour, alpha 255.
void WriteSolidPng(const std::wstring& path, int w, int h, COLORREF colour);

// Copies the files (not the sub-folders) of the folder `from` into `to`,
// making `to` first.
void CopyFolderFiles(const std::wstring& from, const std::wstring& to);
// The launcher's images from `art` as they ship: under ./pluginres, and the
// confirm button's states also under the program's folder, where the skin's
// image manager looks them up first.
void InstallLauncherArt(const std::wstring& art);

// Pixels of a rectangle of the screen.
class ScreenPixels {
 public:
  explicit ScreenPixels(const RECT& area);
  COLORREF At(int x, int y) const;  // relative to the rectangle's top-left
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels of the rectangle (relative) within `tolerance` of `colour`.
  int Count(const RECT& area, COLORREF colour, int tolerance) const;
  // When TESSARIA_SCREENSHOTS names a folder: saves the pixels there as <name>.png.
  void SaveForReview(const std::wstring& name) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<DWORD> pixels_;
};

// Runs `tick` on every timer tick (about every 30 ms) of the calling
// thread's message loops, modal loops included, until it answers true or
// the time is up. Answers whether it finished.
class TickWatcher {
 public:
  TickWatcher(std::function<bool()> tick, int timeoutMs);
  ~TickWatcher();
  bool finished() const { return finished_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  std::function<bool()> tick_;
  DWORD deadline_;
  UINT_PTR timer_ = 0;
  bool finished_ = false;
  bool running_ = false;
};

// The visible top-level window of this thread that has a child with id `childId`.
HWND FindThreadWindowWithChild(int childId);

}  // namespace dlgtest
