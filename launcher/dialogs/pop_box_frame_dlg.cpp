/*
 * Runs a frame that shows the popup image with per-pixel alpha and, inside its own initialisation,
 * runs the hosted box modally, then ends with that box's result. The verification host is one
 * process-wide function that SetVerificationHost replaces.
 */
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
    : CSkinDialog(IDD_POPBOX_FRAME, parent), kind_(kind), confirm_(std::move(confirm)) {}

BOOL PopBoxFrameDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  ShowBackground();
  RunHosted();
  // The hosted run has returned by now; ending here makes the frame's DoModal return the same
  // result.
  EndDialog(static_cast<int>(hostedResult_));
  return TRUE;
}

void PopBoxFrameDlg::ShowBackground() {
  // Without its image the frame stays an empty, invisible host.
  if (!background_.Load(popup_images::kBackground)) return;
  background_.Premultiply();
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int w = background_.width(), h = background_.height();
  // Centred in the work area: a 1920 x 1040 area and a 600 x 300 image give x 660, y 370.
  const int x = work.left + ((work.right - work.left) - w) / 2;
  const int y = work.top + ((work.bottom - work.top) - h) / 2;
  SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyLayeredImage(m_hWnd, background_.Handle());
  ShowWindow(SW_SHOW);
}

void PopBoxFrameDlg::RunHosted() {
  if (kind_ == kNoticeBox) {
    // With the frame as parent, the box places itself exactly over the frame.
    CustomMessageBoxDlg box(this, confirm_);
    box.SetText(text_);
    hostedResult_ = box.DoModal();
  }
  // Any other kind, or no registered host, leaves the result at 0.
  if (kind_ == kVerification && RegisteredVerificationHost())
    hostedResult_ = RegisteredVerificationHost()(this, text_, confirm_, verifyValue_);
}
