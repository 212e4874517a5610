#include "dialogs/pop_box_frame_dlg.h"
#include "dialogs/custom_message_box_dlg.h"
#include "dialogs/dialogs_resource.h"
#include "dialogs/layered_window.h"
#include "dialogs/popup_images.h"

namespace {
PopBoxFrameDlg::VerificationHost& RegisteredVerificationHost() {
    static PopBoxFrameDlg::VerificationHost host;
    return host;
}
}  // namespace

void PopBoxFrameDlg::SetVerificationHost(VerificationHost host) { RegisteredVerificationHost() = std::move(host); }

PopBoxFrameDlg::PopBoxFrameDlg(CWnd* parent, int kind, ConfirmAction confirm)
    : CSkinDialog(IDD_POPBOX_FRAME, parent), m_kind(kind), m_confirm(std::move(confirm)) {}

BOOL PopBoxFrameDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    ShowBackground();
    RunHosted();
    EndDialog(static_cast<int>(m_hostedResult));
    return TRUE;
}

void PopBoxFrameDlg::ShowBackground() {
    // Without its image the frame stays an empty, invisible host.
    if (!m_background.Load(popup_images::kBackground)) return;
    m_background.Premultiply();
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = m_background.Width(), h = m_background.Height();
    const int x = work.left + ((work.right - work.left) - w) / 2;
    const int y = work.top + ((work.bottom - work.top) - h) / 2;
    SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyLayeredImage(m_hWnd, m_background.Handle());
    ShowWindow(SW_SHOW);
}

void PopBoxFrameDlg::RunHosted() {
    if (m_kind == kNoticeBox) {
        CustomMessageBoxDlg box(this, m_confirm);
        box.SetText(m_text);
        m_hostedResult = box.DoModal();
    }
    if (m_kind == kVerification && RegisteredVerificationHost())
        m_hostedResult = RegisteredVerificationHost()(this, m_text, m_confirm, m_verifyValue);
}
