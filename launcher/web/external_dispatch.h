#pragma once
// CImpIDispatch: the object that the launcher's web pages reach as
// "window.external". One instance for the whole process, owned by the
// application; reference counting only counts (the object is never freed by
// Release). Its four functions:
//   "fnSuccess" (1)   does nothing
//   "fnClose" (2)     closes the main dialog, which ends the launcher; read
//                     as a property it answers true
//   "fnEnterGame" (3) reads its text argument and nothing more (the game is
//                     entered by the sign-in); read as a property: true
//   "fnOpenurl" (4)   opens an http(s) address in the system's browser
// A method call without arguments does nothing and answers S_FALSE.
// The functions answer only the news page: while no news browser vouches for
// the page now shown (its origin, CNewsPageGate), every read or call is
// refused with E_ACCESSDENIED and logged.
#include <windows.h>
#include <oaidl.h>

#include <string>

class CWnd;
class CNewsPageGate;

class CImpIDispatch : public IDispatch {
 public:
  enum DispatchId : DISPID { kSuccess = 1, kClose = 2, kEnterGame = 3, kOpenUrl = 4 };
  // Longest address "fnOpenurl" takes, in bytes of the local code page with
  // the terminating zero.
  static constexpr int kUrlBufferBytes = 512;

  CImpIDispatch() = default;
  virtual ~CImpIDispatch() = default;
  CImpIDispatch(const CImpIDispatch&) = delete;
  CImpIDispatch& operator=(const CImpIDispatch&) = delete;

  // The launcher's main dialog, which "fnClose" closes (its window may come
  // and go; the object stays). Unset, "fnClose" only logs.
  void SetMainWindow(CWnd* dialog) { mainWindow_ = dialog; }
  ULONG references() const { return static_cast<ULONG>(references_); }
  // The news browser's gate, which says whether the page now shown may call
  // (null: none may). A gate is withdrawn only by its own browser.
  void SetNewsPage(const CNewsPageGate* gate) { newsPage_ = gate; }
  void WithdrawNewsPage(const CNewsPageGate* gate) {
    if (newsPage_ == gate) newsPage_ = nullptr;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                   UINT*) override;

  // Opens a checked address; the system's browser (the shell's "open" verb)
  // unless replaced, e.g. by a test's recorder.
  using OpenAddress = void (*)(const std::wstring& address);
  void SetOpenAddress(OpenAddress open) { openAddress_ = open; }
  // Opens `address` in the system's browser when IsOpenableAddress allows it;
  // `who` names the asker in the log line of a refusal.
  void OpenChecked(const std::wstring& address, const char* who);

 private:
  void Close();

  LONG references_ = 0;
  CWnd* mainWindow_ = nullptr;
  OpenAddress openAddress_ = nullptr;
  const CNewsPageGate* newsPage_ = nullptr;
};

// Whether "fnOpenurl" may hand `address` on: an http(s) address by the
// launcher's one rule for shell-opened addresses (IsWebAddress) that fits
// the buffer in the local code page. On refusal `why` says why, for the log.
bool IsOpenableAddress(const std::wstring& address, std::string* why);
