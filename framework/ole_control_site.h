// COleControlSite: the place of one hosted OLE control (an ActiveX control
// such as the web browser) in a window. It is the control's client site, its
// in-place site and the source of its ambient properties; the frame comes
// from the site's container.
//
// The site's reference count only counts: the control's references keep
// nothing alive. The CWnd that hosts the control owns the site and deletes
// it after DestroyControl, when the control has let go of it.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include "framework/geometry.h"
#include "handles/com_handles.h"

class CWnd;
class COleControlContainer;

class COleControlSite : public IOleClientSite, public IOleInPlaceSite, public IDispatch {
 public:
  explicit COleControlSite(COleControlContainer* container);
  virtual ~COleControlSite();
  COleControlSite(const COleControlSite&) = delete;
  COleControlSite& operator=(const COleControlSite&) = delete;

  // Creates the control, sites it, activates it in place at `rect` (in the
  // container window's client coordinates) and binds `wndCtrl` to the
  // control's window, which gets the child id `id`. False (and nothing
  // left behind) when the class cannot be created or shows no window.
  BOOL CreateControl(CWnd* wndCtrl, REFCLSID clsid, DWORD style, const RECT& rect, UINT id);
  // Deactivates and closes the control and releases every reference to it;
  // its window goes with it. Safe to call twice.
  void DestroyControl();

  // Offers a keyboard message to the control that is active in place, so
  // its accelerators (a page's Tab, arrows and the like) work; TRUE when
  // the control used it.
  BOOL PreTranslateMessage(MSG* msg);

  // Moves the control within the container window.
  void SetPosition(const RECT& rect);
  const CRect& Position() const { return m_rect; }

  // Calls the control's automation method or property `dispid`. `args` are
  // in IDispatch order (the last argument first).
  HRESULT InvokeHelper(DISPID dispid, WORD flags, VARIANTARG* args, UINT argCount, VARIANT* result);

  IOleObject* GetControlObject() const { return m_object.get(); }
  HWND GetControlWindow() const { return m_hWndCtrl; }
  COleControlContainer* GetContainer() const { return m_container; }
  ULONG RefCount() const { return m_refs; }

  // The site's one identity, for nested interface implementations of
  // derived sites: their IUnknown methods forward here.
  HRESULT ExternalQueryInterface(REFIID iid, void** out);
  ULONG ExternalAddRef();
  ULONG ExternalRelease();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleClientSite
  STDMETHODIMP SaveObject() override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override;
  STDMETHODIMP OnShowWindow(BOOL show) override;
  STDMETHODIMP RequestNewObjectLayout() override;

  // IOleWindow / IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* hwnd) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;
  STDMETHODIMP CanInPlaceActivate() override;
  STDMETHODIMP OnInPlaceActivate() override;
  STDMETHODIMP OnUIActivate() override;
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT posRect, LPRECT clipRect,
                                LPOLEINPLACEFRAMEINFO frameInfo) override;
  STDMETHODIMP Scroll(SIZE extent) override;
  STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
  STDMETHODIMP OnInPlaceDeactivate() override;
  STDMETHODIMP DiscardUndoState() override;
  STDMETHODIMP DeactivateAndUndo() override;
  STDMETHODIMP OnPosRectChange(LPCRECT posRect) override;

  // IDispatch: the ambient properties the control reads from its container.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo, UINT* argError) override;

 protected:
  // A derived site's further interfaces (owned by it, AddRef'd by the
  // caller); nullptr for none.
  virtual IUnknown* GetExtraInterface(REFIID iid);
  // One ambient property into `value` (empty on entry); false when this
  // site has no such property.
  virtual bool GetAmbientProperty(DISPID dispid, VARIANT* value);

 private:
  COleControlContainer* m_container;
  ULONG m_refs = 0;
  ComRef<IOleObject> m_object;
  ComRef<IOleInPlaceObject> m_inPlace;
  HWND m_hWndCtrl = nullptr;
  CWnd* m_wndCtrl = nullptr;
  CRect m_rect;
  bool m_inPlaceActive = false;
};

// Base of a derived site's nested interface implementation: its IUnknown is
// the site's.
template <typename Interface>
class COleSiteInterface : public Interface {
 public:
  explicit COleSiteInterface(COleControlSite* site) : m_site(site) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return m_site->ExternalQueryInterface(iid, out); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_site->ExternalAddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_site->ExternalRelease(); }

 protected:
  COleControlSite* m_site;
};
