/*
 * Runs dialogs from DLGTEMPLATE resources through the CWnd window procedure, so the dialog
 * manager's own procedure returns FALSE for everything. Create and DoModal both find the template
 * named by m_nIDHelp, and CreateIndirect builds the window; DoModal adds disabling of the owner
 * and its own message loop, which ends once EndDialog clears m_bContinueModal. The DDX_ helpers
 * move values between controls and members in the direction UpdateData picks.
 */
#include "framework/dialog.h"
#include "framework/win_app.h"

namespace {
// The dialog manager's own procedure has nothing left to do: every message
// reaches the object through its window procedure first.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

const DLGTEMPLATE* CDialog::FindTemplate(HINSTANCE* instance) const {
  const wchar_t* name = MAKEINTRESOURCEW(m_nIDHelp);
  // Lets the framework choose which loaded module holds the dialog resource.
  HINSTANCE module = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_DIALOG));
  HRSRC resource = ::FindResourceW(module, name, reinterpret_cast<LPCWSTR>(RT_DIALOG));
  if (resource == nullptr) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, resource);
  *instance = module;
  return loaded != nullptr ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent, HINSTANCE instance) {
  if (m_hWnd != nullptr || dialogTemplate == nullptr) return FALSE;
  HookWindowCreate();
  HWND hwnd = ::CreateDialogIndirectParamW(instance, dialogTemplate,
                                           parent != nullptr ? parent->GetSafeHwnd() : nullptr, &AfxDlgProc, 0);
  UnhookWindowCreate();
  // Success also requires that the created handle is the one bound to this object during creation.
  return hwnd != nullptr && hwnd == m_hWnd;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  if (parent != nullptr) m_pParentWnd = parent;
  HINSTANCE instance = nullptr;
  const DLGTEMPLATE* dialogTemplate = FindTemplate(&instance);
  // Marks the dialog modeless, so EndDialog later leaves the modal loop state alone.
  m_bModal = false;
  return CreateIndirect(dialogTemplate, m_pParentWnd, instance);
}

INT_PTR CDialog::DoModal() {
  HINSTANCE instance = nullptr;
  const DLGTEMPLATE* dialogTemplate = FindTemplate(&instance);
  if (dialogTemplate == nullptr) return -1;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  // Without a parent, the main window becomes the owner unless this dialog is the main window; the
  // root ancestor is then taken so a child window is never the owner.
  if (owner == nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr &&
      AfxGetApp()->m_pMainWnd != this)
    owner = AfxGetApp()->m_pMainWnd->GetSafeHwnd();
  if (owner != nullptr) owner = ::GetAncestor(owner, GA_ROOT);
  // Re-enabled afterwards only if it was enabled here, so an owner already disabled stays
  // disabled.
  bool reenableOwner = owner != nullptr && ::IsWindowEnabled(owner);
  if (reenableOwner) ::EnableWindow(owner, FALSE);

  m_bModal = true;
  m_bContinueModal = true;
  m_nModalResult = -1;
  // m_bContinueModal is checked again because EndDialog can run during WM_INITDIALOG, before the
  // loop starts.
  if (CreateIndirect(dialogTemplate, CWnd::FromHandle(owner), instance) && m_bContinueModal) {
    ShowWindow(SW_SHOWNORMAL);
    RunModalLoop();
  }
  if (reenableOwner) ::EnableWindow(owner, TRUE);
  // Hands activation back to the owner before the dialog is destroyed.
  if (owner != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  DestroyWindow();
  m_bModal = false;
  return m_nModalResult;
}

INT_PTR CDialog::RunModalLoop() {
  while (m_bContinueModal) {
    MSG msg = {};
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
      break;
    }
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Once the queue is empty, temporary wrappers made by FromHandle are freed.
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) CWnd::DeleteTempMap();
  }
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_bModal) {
    m_bContinueModal = false;
    ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
  }
  ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// Returning TRUE lets the dialog manager give focus to the first tab-stop control.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// Always reports success, so OnOK always ends the dialog after saving.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control != nullptr) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages for the dialog or one of its descendants reach IsDialogMessageW, which
  // handles Tab, arrow, Enter and Escape navigation.
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessageW(m_hWnd, msg);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A control already bound is skipped, so repeated exchanges subclass it only once.
  if (control.m_hWnd != nullptr) return;
  HWND item = ::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), id);
  if (item != nullptr) control.SubclassWindow(item);
}

void DDX_Text(CDataExchange* dx, int id, std::wstring& value) {
  HWND item = ::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), id);
  if (item == nullptr) return;
  // Saving reads the control's text into value; loading writes value into the control.
  if (dx->m_bSaveAndValidate) {
    CWnd* wnd = CWnd::FromHandle(item);
    wnd->GetWindowText(value);
  } else {
    ::SetWindowTextW(item, value.c_str());
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND item = ::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), id);
  if (item == nullptr) return;
  // value holds a BST_ code: 0 unchecked, 1 checked, 2 indeterminate.
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(item, BM_GETCHECK, 0, 0));
  else
    ::SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}
