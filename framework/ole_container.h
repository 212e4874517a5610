// Control containment: the manager that makes the sites of hosted OLE
// controls, and the container that stands for the window holding them (the
// control's in-place frame).
//
// A program enables containment once, before it creates a control, with its
// manager (AfxEnableControlContainer); CWnd::CreateControl asks that manager
// for each site. Without it no control can be created.
#pragma once
#include <windows.h>
#include <ole2.h>
#include "handles/com_handles.h"

class CWnd;
class COleControlSite;

// The window that holds hosted controls, as their in-place frame. Every
// site has its own container object for its parent window; like the site,
// its reference count only counts, the site deletes it.
class COleControlContainer : public IOleInPlaceFrame {
 public:
  explicit COleControlContainer(CWnd* wnd);
  virtual ~COleControlContainer() = default;
  COleControlContainer(const COleControlContainer&) = delete;
  COleControlContainer& operator=(const COleControlContainer&) = delete;

  CWnd* GetWnd() const { return m_wnd; }
  HWND GetSafeHwnd() const;
  // The control that is active in place (for keyboard translation), or nullptr.
  IOleInPlaceActiveObject* GetActiveObject() const { return m_active.get(); }
  ULONG RefCount() const { return m_refs; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IOleWindow
  STDMETHODIMP GetWindow(HWND* hwnd) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;
  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT border) override;
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR name) override;
  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  STDMETHODIMP SetMenu(HMENU shared, HOLEMENU oleMenu, HWND activeObject) override;
  STDMETHODIMP RemoveMenus(HMENU shared) override;
  STDMETHODIMP SetStatusText(LPCOLESTR text) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;
  STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override;

 private:
  CWnd* m_wnd;
  ULONG m_refs = 0;
  ComRef<IOleInPlaceActiveObject> m_active;
};

// Makes containers and sites; a program derives from it to host its
// controls in sites of its own.
class COccManager {
 public:
  virtual ~COccManager() = default;
  virtual COleControlContainer* CreateContainer(CWnd* wnd);
  virtual COleControlSite* CreateSite(COleControlContainer* container);
};

// Enables control containment with `manager` (the program keeps it alive
// while controls exist); nullptr disables it again.
void AfxEnableControlContainer(COccManager* manager);
COccManager* AfxGetOccManager();
