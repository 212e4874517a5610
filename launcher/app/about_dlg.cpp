/*
 * Translates the About box's caption, product text and OK button through the text table, falling
 * back to the text each control already shows.
 */
#include "app/about_dlg.h"

#include "app/pebblet_resource.h"
#include "app/system_menu.h"
#include "dialogs/ui_text_numbers.h"
#include "services/text/utf_conversion.h"
#include "settings/launcher_settings.h"

CAboutDlg::CAboutDlg(CWnd* parent, const LauncherSettings& settings)
    : CDialog(IDD_ABOUTBOX, parent), settings_(settings) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const auto translate = [this](HWND window, int number) {
    // Reads at most 127 characters of the template's current text, which TableText receives as the
    // fallback in UTF-8.
    wchar_t shown[128] = {};
    ::GetWindowTextW(window, shown, 128);
    ::SetWindowTextW(window, TableText(settings_, number, WideToUtf8(shown).c_str()).c_str());
  };
  translate(m_hWnd, kTextAboutTitle);
  translate(::GetDlgItem(m_hWnd, IDC_ABOUT_PRODUCT), kTextAboutProduct);
  translate(::GetDlgItem(m_hWnd, IDOK), kTextConfirm);
  return TRUE;
}
