// CWnd's side of hosted OLE controls: creation through the program's control
// manager and the site's end with the object or its DestroyWindow.
#include "framework/ole_container.h"
#include "framework/ole_control_site.h"
#include "framework/wnd.h"

BOOL CWnd::CreateControl(REFCLSID clsid, const wchar_t* windowName, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id) {
  COccManager* manager = AfxGetOccManager();
  if (manager == nullptr || parent == nullptr || parent->GetSafeHwnd() == nullptr || m_hWnd != nullptr ||
      m_pCtrlSite != nullptr)
    return FALSE;
  COleControlSite* site = manager->CreateSite(manager->CreateContainer(parent));
  if (site == nullptr) return FALSE;
  if (!site->CreateControl(this, clsid, style, rect, id)) {
    delete site;
    return FALSE;
  }
  m_pCtrlSite = site;
  if (windowName != nullptr) ::SetWindowTextW(m_hWnd, windowName);
  return TRUE;
}

void CWnd::DestroyControlSite() {
  COleControlSite* site = m_pCtrlSite;
  m_pCtrlSite = nullptr;
  const HWND control = site->GetControlWindow();
  delete site;  // closes the control, which takes its window down
  // A control that leaves its window behind when closed does not keep it.
  if (control != nullptr && ::IsWindow(control)) ::DestroyWindow(control);
  if (m_hWnd != nullptr) Detach();
}
