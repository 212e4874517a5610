#pragma once
// CImpIDispatch: the object that the launcher's web pages reach as
// "window.external". One instance for the whole process, owned by the
// application; reference counting only counts (the object is never freed by
// Release). Its four functions: "fnSuccess" (1), "fnClose" (2),
// "fnEnterGame" (3), "fnOpenurl" (4).
#include <windows.h>
#include <oaidl.h>

#include <string>

class CWnd;

class CImpIDispatch : public IDispatch {
 public:
  enum DispatchId : DISPID { kSuccess = 1, kClose = 2, kEnterGame = 3, kOpenUrl = 4 };

  CImpIDispatch() = default;
  virtual ~CImpIDispatch() = default;
  CImpIDispatch(const CImpIDispatch&) = delete;
  CImpIDispatch& operator=(const CImpIDispatch&) = delete;

  // The launcher's main dialog, which "fnClose" closes (its window may come
  // and go; the object stays).
  void SetMainWindow(CWnd* dialog) { mainWindow_ = dialog; }
  ULONG references() const { return static_cast<ULONG>(references_); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;

  // Opens an address in the system's browser; replaceable for tests. Only
  // http and https addresses reach it.
  using OpenAddress = void (*)(const std::wstring& address);
  void SetOpenAddress(OpenAddress open) { openAddress_ = open; }

 private:
  LONG references_ = 0;
  CWnd* mainWindow_ = nullptr;
  OpenAddress openAddress_ = nullptr;
};
