#include "app/about_dlg.h"

#include "app/pebblet_resource.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}
