/*
 * Implements the singleton render manager: a reference-counted cache of CImageEx objects keyed by
 * path, the default and numbered skin fonts, and the lookup of the program folder. GetImage and
 * RemoveImage pair up per pointer. ClearImage frees every image regardless of counts, so no
 * pointer handed out before it may be used afterwards.
 */
#include "skin/render_manager.h"
#include "framework/win_app.h"
#include "skin/skin_fonts.h"

CRenderManager* CRenderManager::GetInstance() {
  // Built on the first call. If the constructor throws, the instance stays unbuilt and the next
  // call tries again.
  static CRenderManager instance;
  return &instance;
}

CRenderManager::CRenderManager() {
  m_hDefaultFont = skin::CreateSkinFont(L"./pluginres/font/heiti.ttf", 13, false, false, false, DEFAULT_CHARSET);
  // The constructor throws when the default font cannot be made, so a built instance always has
  // one.
  if (m_hDefaultFont == nullptr) throw skin::kFontCreationFailed;
}

CRenderManager::~CRenderManager() {
  // At process exit GDI+ may already be shut down: the cached images are
  // dropped without touching them; fonts are plain GDI objects.
  m_images.clear();
  for (HFONT font : m_fonts) ::DeleteObject(font);
  for (HFONT font : m_retiredFonts) ::DeleteObject(font);
  if (m_hDefaultFont != nullptr) ::DeleteObject(m_hDefaultFont);
}

CImageEx* CRenderManager::GetImage(const wchar_t* path, const wchar_t* type) {
  if (path == nullptr || *path == L'\0') return nullptr;
  auto found = m_images.find(path);
  if (found != m_images.end()) {
    // A hit raises the count and returns the same object; type is not compared.
    ++found->second.references;
    return found->second.image;
  }
  CImageEx* image = new CImageEx;
  BOOL loaded = FALSE;
  if (type != nullptr) {
    // With a type, path names a resource in m_hResInstance.
    loaded = image->LoadImageW(m_hResInstance, path, type);
  } else {
    wchar_t folder[MAX_PATH] = {};
    GetWorkDirectory(folder, MAX_PATH);
    std::wstring full = std::wstring(folder) + L"\\" + path;
    // A file path is tried relative to the program folder first, then as given.
    if (::GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES)
      loaded = image->LoadImageW(full.c_str());
    else
      loaded = image->LoadImageW(path);
  }
  if (!loaded) {
    image->DestroyImage();
    delete image;
    return nullptr;
  }
  // Only successful loads are cached, so a failing path is tried again on each call.
  m_images[path] = Entry{image, 1};
  return image;
}

void CRenderManager::RemoveImage(CImageEx*& image) {
  if (image == nullptr) return;
  // Searched by pointer, since the map is keyed by path.
  for (auto it = m_images.begin(); it != m_images.end(); ++it) {
    if (it->second.image != image) continue;
    // The object is freed and its entry erased only at the last reference, but the caller's
    // pointer is nulled either way. A pointer not in the cache is left unchanged.
    if (--it->second.references <= 0) {
      image->DestroyImage();
      delete image;
      m_images.erase(it);
    }
    image = nullptr;
    return;
  }
}

void CRenderManager::ClearImage() {
  for (auto& entry : m_images) {
    entry.second.image->DestroyImage();
    delete entry.second.image;
  }
  m_images.clear();
}

int CRenderManager::ReferenceCount(const wchar_t* path) const {
  auto found = m_images.find(path);
  return found != m_images.end() ? found->second.references : 0;
}

BOOL CRenderManager::GetWorkDirectory(wchar_t* buffer, WORD size) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(AfxGetInstanceHandle(), path, MAX_PATH);
  std::wstring folder(path);
  // The file name after the last backslash is cut, leaving the folder with no trailing backslash.
  // size counts characters, and the copy is truncated to fit it.
  size_t slash = folder.rfind(L'\\');
  if (slash != std::wstring::npos) folder.resize(slash);
  if (size > 0) lstrcpynW(buffer, folder.c_str(), size);
  return TRUE;
}

void CRenderManager::SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic) {
  HFONT font = skin::CreateSkinFont(face, size, bold, underline, italic, DEFAULT_CHARSET);
  if (font == nullptr) throw skin::kFontCreationFailed;
  // Controls may still hold the old default; it stays valid until exit.
  m_retiredFonts.push_back(m_hDefaultFont);
  m_hDefaultFont = font;
}

void CRenderManager::AddFont(const wchar_t* face, int size, bool bold, bool underline, bool italic, int language) {
  HFONT font =
      skin::CreateSkinFont(face, size, bold, underline, italic, language == 11 ? RUSSIAN_CHARSET : DEFAULT_CHARSET);
  if (font != nullptr) m_fonts.push_back(font);
}

HFONT CRenderManager::GetFont(int index) const {
  // Out-of-range indices give null; indices follow the order of successful AddFont calls.
  if (index < 0 || static_cast<size_t>(index) >= m_fonts.size()) return nullptr;
  return m_fonts[static_cast<size_t>(index)];
}
