#pragma once
// Owned Win32 handles: kernel objects (files from CreateFile, threads,
// events, mutexes, processes), find handles, loaded modules, registry keys,
// device contexts, GDI objects and objects selected into a DC, a named mutex
// held for a scope, plus a critical section with its scoped lock. Each
// releases what it holds when it goes, on every path. COM objects are in
// com_handles.h.
#include <windows.h>

#include "handles/unique_handle.h"

// --- kernel objects -------------------------------------------------------

// Null and INVALID_HANDLE_VALUE both mean "nothing held" (CreateFile and
// FindFirstFile report failure with the latter, most others with null).
struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Empty() { return nullptr; }
  static bool Valid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Close(Type handle) { CloseHandle(handle); }
};
class ScopedHandle : public UniqueHandle<KernelHandleTraits> {
 public:
  using UniqueHandle::UniqueHandle;
  // Closes now, where the result matters (a written file whose last data may
  // not reach the disk); false when nothing was held or the close failed.
  bool CloseChecked() {
    const HANDLE handle = release();
    return KernelHandleTraits::Valid(handle) && CloseHandle(handle) != 0;
  }
};

struct FindHandleTraits {
  using Type = HANDLE;
  static Type Empty() { return INVALID_HANDLE_VALUE; }
  static bool Valid(Type handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Close(Type handle) { FindClose(handle); }
};
// A search of FindFirstFile, ended with FindClose.
using FindHandle = UniqueHandle<FindHandleTraits>;

struct ModuleTraits {
  using Type = HMODULE;
  static Type Empty() { return nullptr; }
  static bool Valid(Type module) { return module != nullptr; }
  static void Close(Type module) { FreeLibrary(module); }
};
// A library loaded with LoadLibrary, freed with FreeLibrary.
using LoadedModule = UniqueHandle<ModuleTraits>;

// --- registry -------------------------------------------------------------

struct RegKeyTraits {
  using Type = HKEY;
  static Type Empty() { return nullptr; }
  static bool Valid(Type key) { return key != nullptr; }
  static void Close(Type key) { RegCloseKey(key); }
};

class RegKey : public UniqueHandle<RegKeyTraits> {
 public:
  using UniqueHandle::UniqueHandle;
  bool Open(HKEY parent, const wchar_t* path, REGSAM access) {
    return RegOpenKeyExW(parent, path, 0, access, out()) == ERROR_SUCCESS;
  }
  bool Create(HKEY parent, const wchar_t* path, REGSAM access) {
    return RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, out(), nullptr) ==
           ERROR_SUCCESS;
  }
};

// --- GDI ------------------------------------------------------------------

template <typename Handle>
struct GdiObjectTraits {
  using Type = Handle;
  static Type Empty() { return nullptr; }
  static bool Valid(Type object) { return object != nullptr; }
  static void Close(Type object) { DeleteObject(object); }
};
// A bitmap, brush, pen, font or region of ours, deleted with DeleteObject.
// Deselect it first (SelectedObject does that when it goes, and is declared
// after the object it selects).
template <typename Handle>
using GdiObject = UniqueHandle<GdiObjectTraits<Handle>>;
using OwnedBitmap = GdiObject<HBITMAP>;
using OwnedBrush = GdiObject<HBRUSH>;
using OwnedPen = GdiObject<HPEN>;
using OwnedFont = GdiObject<HFONT>;

struct MemoryDcTraits {
  using Type = HDC;
  static Type Empty() { return nullptr; }
  static bool Valid(Type dc) { return dc != nullptr; }
  static void Close(Type dc) { DeleteDC(dc); }
};
// A DC of ours (CreateCompatibleDC), deleted with DeleteDC.
class MemoryDc : public UniqueHandle<MemoryDcTraits> {
 public:
  using UniqueHandle::UniqueHandle;
  // A memory DC compatible with dc (null: with the screen).
  static MemoryDc CompatibleWith(HDC dc) { return MemoryDc(CreateCompatibleDC(dc)); }
};

// A window's DC (GetDC; null window: the screen; with wholeWindow the DC of
// the whole window, frame included, from GetWindowDC), given back with
// ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND window, bool wholeWindow = false)
      : window_(window), dc_(wholeWindow ? GetWindowDC(window) : GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a DC for a scope: the object it replaced is
// selected again when it goes.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  bool selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// --- threads --------------------------------------------------------------

// A named mutex held for a scope: created or opened, then waited for at most
// timeoutMs; released (when the wait got it) and closed when it goes.
class NamedMutexLock {
 public:
  NamedMutexLock(const wchar_t* name, DWORD timeoutMs) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_.get(), timeoutMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~NamedMutexLock() {
    if (held_) ReleaseMutex(mutex_.get());
  }
  NamedMutexLock(const NamedMutexLock&) = delete;
  NamedMutexLock& operator=(const NamedMutexLock&) = delete;
  bool held() const { return held_; }

 private:
  ScopedHandle mutex_;
  bool held_ = false;
};

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class CsLock {
 public:
  explicit CsLock(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~CsLock() { section_.Leave(); }
  CsLock(const CsLock&) = delete;
  CsLock& operator=(const CsLock&) = delete;

 private:
  CriticalSection& section_;
};
