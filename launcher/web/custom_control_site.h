// CCustomControlSite: the site of the launcher's hosted controls. Besides
// the framework's site it answers the web browser's document-host questions
// (IDocHostUIHandler: no context menu, no 3-D border, no refresh or
// new-window keys, the page's "window.external") and keeps the page's
// message boxes and help from showing (IDocHostShowUI).
#pragma once
#include <windows.h>
#include <mshtmhst.h>
#include "framework/ole_control_site.h"

class CImpIDispatch;

// IDocHostShowUI's interface id (the toolchain's uuid library lacks it).
extern const IID kIidDocHostShowUI;

// Whether the page's key message is swallowed: a key-down with F5 (refresh),
// a key-down with Ctrl and O, P or N (open, print, new window), and any
// message whose first parameter is 8 (backspace, which would go back).
bool IsSwallowedPageKey(const MSG& msg);

class CCustomControlSite : public COleControlSite {
 public:
  CCustomControlSite(COleControlContainer* container, CImpIDispatch* external);
  // The object its pages reach as window.external (may be null).
  CImpIDispatch* external() const { return external_; }

  class XDocHostUIHandler : public COleSiteInterface<IDocHostUIHandler> {
   public:
    XDocHostUIHandler(CCustomControlSite* site, CImpIDispatch* external)
        : COleSiteInterface(site), external_(external) {}
    STDMETHODIMP ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override;
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
    STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target, IOleInPlaceFrame* frame,
                        IOleInPlaceUIWindow* doc) override;
    STDMETHODIMP HideUI() override;
    STDMETHODIMP UpdateUI() override;
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* group, DWORD id) override;
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
    STDMETHODIMP GetDropTarget(IDropTarget* target, IDropTarget** replacement) override;
    STDMETHODIMP GetExternal(IDispatch** external) override;
    STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override;
    STDMETHODIMP FilterDataObject(IDataObject* object, IDataObject** replacement) override;

   private:
    CImpIDispatch* external_;
  };

  class XDocHostShowUI : public COleSiteInterface<IDocHostShowUI> {
   public:
    using COleSiteInterface::COleSiteInterface;
    STDMETHODIMP ShowMessage(HWND hwnd, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                             DWORD helpContext, LRESULT* result) override;
    STDMETHODIMP ShowHelp(HWND hwnd, LPOLESTR helpFile, UINT command, DWORD data, POINT mouse, IDispatch* hit) override;
  };

 protected:
  IUnknown* GetExtraInterface(REFIID iid) override;

 private:
  CImpIDispatch* external_;
  XDocHostUIHandler xDocHostUIHandler_;
  XDocHostShowUI xDocHostShowUI_{this};
};
