// PopBoxFrameDlg: a borderless popup that shows its own background image
// with per-pixel alpha and hosts a notice box (or the verification dialog)
// for one modal run; the frame closes with what it hosts.
#pragma once
#include <functional>
#include <string>
#include "dialogs/layer_image.h"
#include "skin/skin_dialog.h"

class PopBoxFrameDlg : public CSkinDialog {
 public:
  enum Kind { kNoticeBox = 0, kVerification = 1 };
  using ConfirmAction = std::function<bool()>;

  PopBoxFrameDlg(CWnd* parent, int kind, ConfirmAction confirm);
  void SetText(const std::wstring& text) { text_ = text; }
  void SetVerifyValue(DWORD value) { verifyValue_ = value; }

  // What runs the verification dialog of kind 1 modally over the frame (its
  // library registers it; the frame's library cannot know it). Without one,
  // kind 1 hosts nothing, like any other kind.
  using VerificationHost =
      std::function<INT_PTR(CWnd* frame, const std::wstring& text, const ConfirmAction& confirm, DWORD value)>;
  static void SetVerificationHost(VerificationHost host);

  // The hosted dialog's result (IDOK when confirmed, IDCANCEL when closed,
  // 0 when nothing was hosted).
  INT_PTR hostedResult() const { return hostedResult_; }

 protected:
  BOOL OnInitDialog() override;

 private:
  void ShowBackground();
  void RunHosted();

  int kind_;
  ConfirmAction confirm_;
  std::wstring text_;
  DWORD verifyValue_ = 0;
  LayerImage background_;
  INT_PTR hostedResult_ = 0;
};
