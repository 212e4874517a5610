// Dialogs from dialog templates (modal with their own message loop, or
// modeless) and the data exchange that binds template controls to objects.
#pragma once
#include <string>
#include "framework/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Binds the template's control `id` to `control` by subclassing it (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::wstring& value);
void DDX_Check(CDataExchange* dx, int id, int& value);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

  using CWnd::Create;
  virtual INT_PTR DoModal();
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent, HINSTANCE instance);
  virtual BOOL OnInitDialog();
  void EndDialog(int result);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL IsModal() const { return m_bModal; }

  UINT m_nIDHelp = 0;  // the template's resource id
  CWnd* m_pParentWnd = nullptr;

 protected:
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void OnOK();
  virtual void OnCancel();
  // Runs the modal loop until EndDialog; answers the dialog's result.
  INT_PTR RunModalLoop();
  LRESULT HandleInitDialog(WPARAM, LPARAM);

  INT_PTR m_nModalResult = -1;
  bool m_bModal = false;
  bool m_bContinueModal = false;

  DECLARE_MESSAGE_MAP()

 private:
  const DLGTEMPLATE* FindTemplate(HINSTANCE* instance) const;
};
