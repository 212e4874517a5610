// CRenderManager: the process-wide image cache with reference counts, the
// skin fonts, the program's folder and a few GDI drawing helpers.
#pragma once
#include <map>
#include <string>
#include <vector>
#include <windows.h>
#include "skin/image_ex.h"
#include "skin/veneer_export.h"

class VENEER_API CRenderManager {
 public:
  static CRenderManager* GetInstance();

  CImageEx* GetImage(const wchar_t* path, const wchar_t* type = nullptr);
  void RemoveImage(CImageEx*& image);
  void ClearImage();
  void SetResInstance(HINSTANCE module) { m_hResInstance = module; }
  BOOL GetWorkDirectory(wchar_t* buffer, WORD size);

  void SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
  HFONT GetDeaultFont() const { return m_hDefaultFont; }
  void AddFont(const wchar_t* face, int size, bool bold, bool underline, bool italic, int language);
  HFONT GetFont(int index) const;
  HFONT GetEndFont() const { return m_fonts.back(); }

  SIZE GetTextSize(HDC dc, const wchar_t* text, HFONT font, UINT format);
  void DrawColor(HDC dc, const RECT& rect, COLORREF colour);
  // Colours are 0xAARRGGBB; the mean of both alphas is the opacity.
  void DrawGradient(HDC dc, const RECT& rect, DWORD from, DWORD to, bool vertical, int steps);
  void DrawLine(HDC dc, const RECT& rect, int width, COLORREF colour, int penStyle);
  void DrawRect(HDC dc, const RECT& rect, int width, COLORREF colour);
  void DrawRoundRect(HDC dc, const RECT& rect, int ellipseW, int ellipseH, int width, COLORREF colour);

  // Number of cached entries and the count of one path (for diagnostics).
  size_t CachedImageCount() const { return m_images.size(); }
  int ReferenceCount(const wchar_t* path) const;

  ~CRenderManager();
  CRenderManager(const CRenderManager&) = delete;
  CRenderManager& operator=(const CRenderManager&) = delete;

 private:
  CRenderManager();
  struct Entry {
    CImageEx* image;
    int references;
  };

  HFONT m_hDefaultFont = nullptr;
  HINSTANCE m_hResInstance = nullptr;
  // Keyed by the path text (equal texts share an entry, wherever they live).
  std::map<std::wstring, Entry> m_images;
  std::vector<HFONT> m_fonts;
  std::vector<HFONT> m_retiredFonts;  // replaced defaults: controls may still use them
};
