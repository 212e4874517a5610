/*
 * Test helpers: writing images and art files for the launcher to load, capturing screen pixels to
 * count colours, and a thread timer that drives a test step by step and cancels open windows when
 * time runs out. Thread timers carry no object, so a TickWatcher is reached through a file-level
 * pointer and only one is served at a time.
 */
#include "dialogs/tests/dialog_test_support.h"
#include <cstdlib>
#include "framework/gdi_objects.h"
#include "handles/win_handles.h"
#include "skin/png_writer.h"

namespace dlgtest {

namespace {
// The most recently constructed watcher; its destructor clears it only if it still points to that
// watcher.
TickWatcher* g_watcher = nullptr;

BOOL CALLBACK CancelVisible(HWND hwnd, LPARAM) {
  // Posting IDCANCEL lets each visible window close through its cancel handler without blocking
  // this callback.
  if (::IsWindowVisible(hwnd)) ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

struct ChildSearch {
  int id;
  HWND found;
};

BOOL CALLBACK HasChild(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<ChildSearch*>(lp);
  if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, s->id) != nullptr) {
    s->found = hwnd;
    // FALSE stops the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

void MakeFolders(const std::wstring& path) {
  // Starting at index 3 skips a drive root such as "C:\". Every folder up to the last separator is
  // created, and what follows that separator is taken as a file name.
  for (size_t at = path.find_first_of(L"\\/", 3); at != std::wstring::npos; at = path.find_first_of(L"\\/", at + 1))
    ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}
}  // namespace

void WritePng(const std::wstring& path, int w, int h, const std::function<void(Gdiplus::Graphics&)>& paint) {
  MakeFolders(path);
  Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
  {
    // The Graphics lives in its own scope, so it is destroyed and its drawing finished before the
    // bitmap is saved.
    Gdiplus::Graphics graphics(&bitmap);
    // Starts fully transparent, so whatever the painter leaves untouched stays transparent.
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    paint(graphics);
  }
  SaveBitmapAsPng(bitmap, path.c_str());
}

void WriteSolidPng(const std::wstring& path, int w, int h, COLORREF colour) {
  WritePng(path, w, h, [&](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    g.FillRectangle(&brush, 0, 0, w, h);
  });
}

void CopyFolderFiles(const std::wstring& from, const std::wstring& to) {
  // The trailing separator makes MakeFolders create the target folder itself.
  MakeFolders(to + L"\\");
  WIN32_FIND_DATAW found = {};
  FindHandle search(::FindFirstFileW((from + L"\\*").c_str(), &found));
  if (!search) return;
  do {
    // Subfolders are skipped; existing files are overwritten.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    ::CopyFileW((from + L"\\" + found.cFileName).c_str(), (to + L"\\" + found.cFileName).c_str(), FALSE);
  } while (::FindNextFileW(search.get(), &found));
}

void InstallLauncherArt(const std::wstring& art) {
  // The "./pluginres" image paths resolve against the current folder, so the art goes there.
  CopyFolderFiles(art, L"pluginres");
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring programFolder = program;
  // Cutting at the last backslash drops the file name and leaves the program's folder.
  programFolder.resize(programFolder.find_last_of(L'\\'));
  ::CreateDirectoryW((programFolder + L"\\pluginres").c_str(), nullptr);
  // The confirm button's images are also copied beside the program, where the skin's image manager
  // looks first.
  for (const wchar_t* name : {L"btn_login_s.png", L"btn_login_h.png", L"btn_login_p.png"})
    ::CopyFileW((art + L"\\" + name).c_str(), (programFolder + L"\\pluginres\\" + name).c_str(), FALSE);
}

ScreenPixels::ScreenPixels(const RECT& area) : width_(area.right - area.left), height_(area.bottom - area.top) {
  if (width_ <= 0 || height_ <= 0) return;
  void* bits = nullptr;
  CBitmap dib;
  // On failure pixels_ stays empty, so At answers CLR_INVALID everywhere.
  if (!dib.CreateDIB32(width_, height_, &bits)) return;
  WindowDc screen(nullptr);
  MemoryDc memory = MemoryDc::CompatibleWith(screen.get());
  SelectedObject selected(memory.get(), dib);
  ::BitBlt(memory.get(), 0, 0, width_, height_, screen.get(), area.left, area.top, SRCCOPY);
  ::GdiFlush();
  // The GdiFlush before this completes the blit before the DIB's bits are copied.
  pixels_.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + static_cast<size_t>(width_) * height_);
}

COLORREF ScreenPixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return CLR_INVALID;
  DWORD p = pixels_[static_cast<size_t>(y) * width_ + x];
  // The DIB pixel holds 0x00RRGGBB, while RGB puts red in the low byte.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Each channel may differ by up to tolerance: with 2, a pixel of (126, 66, 5) counts for (125, 67,
// 5). Positions outside the capture are skipped.
int ScreenPixels::Count(const RECT& area, COLORREF colour, int tolerance) const {
  int found = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      COLORREF c = At(x, y);
      if (c != CLR_INVALID && std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
          std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
          std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance)
        ++found;
    }
  return found;
}

void ScreenPixels::SaveForReview(const std::wstring& name) const {
  // Saving happens only when the environment variable names a folder and something was captured.
  const wchar_t* folder = _wgetenv(L"TESSARIA_SCREENSHOTS");
  if (folder == nullptr || *folder == 0 || pixels_.empty()) return;
  std::vector<DWORD> opaque(pixels_);
  // The alpha byte is forced to 255, so the saved image is opaque whatever the capture left there.
  for (DWORD& p : opaque) p |= 0xFF000000u;
  Gdiplus::Bitmap bitmap(width_, height_, width_ * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(opaque.data()));
  std::wstring path = std::wstring(folder) + L"\\" + name + L".png";
  SaveBitmapAsPng(bitmap, path.c_str());
}

TickWatcher::TickWatcher(std::function<bool()> tick, int timeoutMs)
    : tick_(std::move(tick)), deadline_(::GetTickCount() + static_cast<DWORD>(timeoutMs)) {
  g_watcher = this;
  // A 30 ms thread timer with no window; its callback finds the watcher through g_watcher.
  timer_ = ::SetTimer(nullptr, 0, 30, &TickWatcher::OnTimer);
}

TickWatcher::~TickWatcher() {
  if (timer_ != 0) ::KillTimer(nullptr, timer_);
  if (g_watcher == this) g_watcher = nullptr;
}

void CALLBACK TickWatcher::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  TickWatcher* self = g_watcher;
  if (self == nullptr || self->timer_ == 0 || self->running_) return;
  self->running_ = true;  // a tick that runs a modal loop must not be entered again
  const bool done = self->tick_();
  // The signed difference stays correct when GetTickCount wraps: with deadline 1000 and now 1030
  // it gives 30, so the step is late.
  const bool late = static_cast<LONG>(::GetTickCount() - self->deadline_) > 0;
  if (done) self->finished_ = true;
  // The timer stops on success or timeout; a late tick that still succeeds counts as finished and
  // cancels nothing.
  if (done || late) {
    ::KillTimer(nullptr, self->timer_);
    self->timer_ = 0;
  }
  if (late && !done) {
    // Out of time: cancel whatever this thread still shows, so the test ends.
    ::EnumThreadWindows(::GetCurrentThreadId(), &CancelVisible, 0);
  }
  self->running_ = false;
}

HWND FindThreadWindowWithChild(int childId) {
  ChildSearch search = {childId, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &HasChild, reinterpret_cast<LPARAM>(&search));
  // Null when no visible window of this thread has a child with that id.
  return search.found;
}

}  // namespace dlgtest
