// Device contexts: CDC owns a DC it created (memory DCs) and restores nothing
// else; CPaintDC, CClientDC and CWindowDC give their window's DC back.
#pragma once
#include <windows.h>
#include <string>
#include "framework/geometry.h"
#include "framework/gdi_objects.h"

class CWnd;

// Not copyable, because two copies would share one handle and both could delete it.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  // Every method shown sets it to the same handle as m_hDC.
  HDC m_hAttribDC = nullptr;

  HDC GetSafeHdc() const { return m_hDC; }
  // Lets a CDC be passed straight to Win32 drawing calls.
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();
  // Fails when a handle is already held.
  BOOL CreateCompatibleDC(CDC* other);
  // Deletes whatever handle is held, owned or not, and returns FALSE when there is none.
  BOOL DeleteDC();
  // A DC wraps a printer when it was attached to one; we never print, so
  // this answers from the device technology.
  BOOL IsPrinting() const { return ::GetDeviceCaps(m_hDC, TECHNOLOGY) == DT_RASPRINTER; }

  // Selecting a region returns a region-type code instead of an object.
  HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
  // Returns the object it replaced, for restoring.
  HGDIOBJ SelectObject(CGdiObject* obj) { return ::SelectObject(m_hDC, obj->m_hObject); }
  HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }

  // SaveDC answers a nonzero level for RestoreDC, which also accepts -1 for the latest save; zero
  // means the save failed.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  CPoint SetWindowOrg(int x, int y);
  CPoint SetViewportOrg(int x, int y);
  CPoint GetWindowOrg() const;
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
  // A null region removes the clip region altogether.
  int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn != nullptr ? static_cast<HRGN>(*rgn) : nullptr); }
  int IntersectClipRect(const RECT& r) { return ::IntersectClipRect(m_hDC, r.left, r.top, r.right, r.bottom); }
  int ExcludeClipRect(const RECT& r) { return ::ExcludeClipRect(m_hDC, r.left, r.top, r.right, r.bottom); }

  BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, DWORD rop);
  BOOL StretchBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, int sw, int sh, DWORD rop);
  void FillSolidRect(const RECT* rect, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
  void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
  BOOL Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

  // A count of -1 means the text is null-terminated.
  int DrawText(const wchar_t* text, int count, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, count, rect, format);
  }
  int DrawText(const std::wstring& text, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text.c_str(), static_cast<int>(text.size()), rect, format);
  }
  BOOL TextOut(int x, int y, const std::wstring& text) {
    return ::TextOutW(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
  }
  CSize GetTextExtent(const std::wstring& text) const;
  BOOL GetTextMetrics(TEXTMETRICW* tm) const { return ::GetTextMetricsW(m_hDC, tm); }

 protected:
  bool m_ownsDC = false;  // created by CreateCompatibleDC: deleted with the object
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Filled by BeginPaint; rcPaint holds the area that needs repainting.
  PAINTSTRUCT m_ps = {};

 protected:
  // Kept so the destructor ends painting on the same window.
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  // Kept for ReleaseDC; null when the DC is the screen's.
  HWND m_hWnd;
};

// Covers the whole window, non-client area included, unlike CClientDC.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
