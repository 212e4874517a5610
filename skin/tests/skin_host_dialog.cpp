/*
 * Routes the test template's button click, system commands, menu-loop entry and combo right-click
 * message to the host dialog's recording handlers.
 */
#include "skin/tests/skin_host_dialog.h"
#include "skin/combo_messages.h"

BEGIN_MESSAGE_MAP(SkinHostDialog, CSkinDialog)
  ON_BN_CLICKED(IDC_ST_PUSH, OnStClicked)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
  ON_MESSAGE(WM_ENTERMENULOOP, OnEnterMenuLoop)
  ON_MESSAGE(WM_CBO_RBUTTONUP, OnComboRightClick)
END_MESSAGE_MAP()
