// The dialog the control tests run in: a CSkinDialog from the test template
// whose controls are bound to skinned classes by data exchange.
#pragma once
#include <functional>
#include <vector>
#include "skin/buttonst/button_st.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/tests/skin_test_resource.h"

class SkinHostDialog : public CSkinDialog {
 public:
  explicit SkinHostDialog(UINT templateId = IDD_SKIN_HOST) : CSkinDialog(templateId) {}
  ~SkinHostDialog() override {
    if (m_hWnd != nullptr) DestroyWindow();
  }

  // Gives the activation up first (the dialog takes it with the focus, even
  // hidden): a window destroyed while active hands the foreground to the
  // next visible window on the desktop, under Wine another program's too,
  // and a window test running beside this one would lose its activation
  // and find its owner window raised over its own.
  BOOL DestroyWindow() override {
    if (m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(nullptr);
    return CSkinDialog::DestroyWindow();
  }

  CSkinButton m_push, m_check, m_icon, m_menu;
  CButtonST m_stPush, m_stCheck, m_stOther;
  CEdit m_edit;

  std::function<void(CDC*, int, int)> m_drawClient;  // extra background drawing
  std::vector<CSize> m_clientSizes;                  // what DrawClientArea received
  std::vector<WPARAM> m_sysCommands;                 // WM_SYSCOMMAND codes (swallowed)
  std::vector<WPARAM> m_commands;                    // every WM_COMMAND that reached the dialog
  std::vector<WPARAM> m_comboRightClicks;            // wParam of the combo boxes' right-click messages
  int m_stClicks = 0;
  int m_menuLoops = 0;

  using CSkinDialog::RemoveBorder;
  using CSkinDialog::SetExtrude;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_SKIN_PUSH, m_push);
    DDX_Control(dx, IDC_SKIN_CHECK, m_check);
    DDX_Control(dx, IDC_SKIN_ICON, m_icon);
    DDX_Control(dx, IDC_SKIN_MENU, m_menu);
    DDX_Control(dx, IDC_ST_PUSH, m_stPush);
    DDX_Control(dx, IDC_ST_CHECK, m_stCheck);
    DDX_Control(dx, IDC_ST_OTHER, m_stOther);
    DDX_Control(dx, IDC_SKIN_EDIT, m_edit);
  }
  BOOL OnInitDialog() override {
    CSkinDialog::OnInitDialog();
    SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GotoDlgCtrl(&m_edit);
    return FALSE;
  }
  void DrawClientArea(CDC* dc, int cx, int cy) override {
    m_clientSizes.push_back(CSize(cx, cy));
    if (m_drawClient) m_drawClient(dc, cx, cy);
  }
  void OnStClicked() { ++m_stClicks; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_commands.push_back(wParam);
    return CSkinDialog::OnCommand(wParam, lParam);
  }
  LRESULT OnSysCommand(WPARAM code, LPARAM) {
    m_sysCommands.push_back(code);
    return 0;
  }
  LRESULT OnComboRightClick(WPARAM item, LPARAM) {
    m_comboRightClicks.push_back(item);
    return 0;
  }
  LRESULT OnEnterMenuLoop(WPARAM, LPARAM) {
    ++m_menuLoops;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
