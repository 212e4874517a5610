// CBrowserEventSink: listens to the web browser control's events
// (DWebBrowserEvents2) through its connection point and hands the ones the
// launcher cares about to its listener: a navigation about to start (which
// the listener may cancel), a page or frame navigated, the top page loaded or
// failed, and a page asking for a new window (always cancelled: the
// listener may open the address elsewhere).
//
// Like the site, the sink's reference count only counts: its owner keeps it
// alive while the control may call it and unadvises before it goes. While
// advised it holds the control's connection point (and so the control), so
// unadvising is safe after the control's window is gone.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>
#include <cstdint>
#include <string>
#include "handles/com_handles.h"

// The browser's event interface and the events read here.
extern const IID kDiidWebBrowserEvents2;
constexpr DISPID kDispidBeforeNavigate2 = 250;
constexpr DISPID kDispidNewWindow2 = 251;
constexpr DISPID kDispidNavigateComplete2 = 252;
constexpr DISPID kDispidDocumentComplete = 259;
constexpr DISPID kDispidNavigateError = 271;
constexpr DISPID kDispidNewWindow3 = 273;

// A page's request for a new window, as the browser tells it (NewWindow3;
// NewWindow2 tells nothing of it).
struct NewWindowRequest {
  std::wstring address;     // the window's address; empty when the browser does not say
  std::wstring referrer;    // the page (or frame) that asks
  std::uint32_t flags = 0;  // the browser's NWMF_* flags
};

class IBrowserEventListener {
 public:
  // The top page (`topPage`) or a frame is about to go to `address`: false
  // cancels the navigation.
  virtual bool OnBeforeNavigate(const std::wstring& address, bool topPage) = 0;
  // The top page or a frame now shows `address`.
  virtual void OnNavigated(const std::wstring& address, bool topPage) = 0;
  virtual void OnTopPageLoaded() = 0;
  virtual void OnTopPageFailed() = 0;
  // A page asked for a new window; the window is never opened.
  virtual void OnNewWindow(const NewWindowRequest& request) = 0;

 protected:
  ~IBrowserEventListener() = default;
};

class CBrowserEventSink : public IDispatch {
 public:
  explicit CBrowserEventSink(IBrowserEventListener* listener) : listener_(listener) {}
  ~CBrowserEventSink() { Unadvise(); }
  CBrowserEventSink(const CBrowserEventSink&) = delete;
  CBrowserEventSink& operator=(const CBrowserEventSink&) = delete;

  // Connects to `control` (the browser object); false when it offers no
  // browser events. Events of frames inside the page are told apart from
  // the top page's by comparing the frame with `control`.
  bool Advise(IUnknown* control);
  // Disconnects; safe to call twice or without a connection.
  void Unadvise();
  bool Advised() const { return cookie_ != 0; }
  ULONG refCount() const { return refCount_; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refCount_; }
  STDMETHODIMP_(ULONG) Release() override { return refCount_ > 0 ? --refCount_ : 0; }
  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo, UINT* argError) override;

 private:
  // Whether the event's frame argument (the first one written in the
  // event's signature) is the top page, the control itself.
  bool IsTopFrame(const DISPPARAMS* params) const;
  void OnBeforeNavigate(DISPPARAMS* params);
  void OnNewWindow(DISPID dispid, DISPPARAMS* params);

  IBrowserEventListener* listener_;
  ULONG refCount_ = 0;
  ComRef<IConnectionPoint> point_;  // held while advised
  IUnknown* control_ = nullptr;     // the control's identity, only compared
  DWORD cookie_ = 0;
};
