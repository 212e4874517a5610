// LoginVerifyBoxDlg: asks the player to prove control of an account with a
// code sent by text message to a phone or by mail, and checks the code with
// the verification service. Hosted by the notice frame (kind 1) for one
// modal run; it receives the replies of its four requests while on view
// (verify_request_slots.h).
//
// Requests (GET, asynchronous): 1 send a code to the phone, 2 send a code by
// mail, 3 check a phone code, 4 check a mail code. Each send button then
// waits 60 seconds (its text counts down) before it sends again. A check
// passes only on the service's success answer; a send reports "sent" only on
// it as well.
#pragma once
#include <functional>
#include <string>
#include "dialogs/popup_box_dlg.h"
#include "services/net/net_pack.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "verify/hyper_link.h"
#include "verify/verify_request_slots.h"
#include "verify/verify_requests.h"
#include "verify/verify_services.h"

class LoginVerifyBoxDlg : public CPopupBoxDlg {
 public:
  using ConfirmAction = std::function<bool()>;
  enum Channel { kMail = 0, kPhone = 1 };
  // Timers: the message line, the two countdowns, the reply pump.
  static constexpr UINT_PTR kMessageTimer = 1, kPhoneTimer = 2, kMailTimer = 3, kReplyTimer = 4;

  LoginVerifyBoxDlg(CWnd* parent, VerifyServices services, std::wstring account, ConfirmAction confirm, DWORD value);
  ~LoginVerifyBoxDlg() override;

  int channel() const { return channel_; }
  DWORD frameValue() const { return frameValue_; }
  const SendCountdown& phoneCountdown() const { return phoneCountdown_; }
  const SendCountdown& mailCountdown() const { return mailCountdown_; }
  // Whether request `message` (1 to 4) is under way.
  static bool Outstanding(int message);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing: only the buttons act
  void OnCancel() override { EndDialog(IDCANCEL); }

  void OnSendPhoneCode();
  void OnSendMailCode();
  void OnVerify();
  void OnChoosePhone();
  void OnChooseMail();
  void OnCloseButton();
  void OnServiceLink();
  void OnPrivacyLink();
  void OnTimer(UINT_PTR id);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void SetUpControls();
  void SkinInput(CSkinEdit& edit, const std::wstring& hint);
  void ApplyChannel();
  // A table text in the message line for one second.
  void ShowMessage(int textNumber);
  // Sends request `message` unless it is under way. True when this box's
  // request is on its way (sent now or before); false when nothing could be
  // sent (no service address, or a closed box's request still waits for its
  // reply).
  bool Send(int message);
  void OnReply(int message, const NetPack* pack);
  void CountDown(SendCountdown& countdown, UINT_PTR timer, Channel channel);
  void ShowSendText(Channel channel);
  std::wstring Input(CSkinEdit& edit) const;
  VerifyFields Fields();

  VerifyServices services_;
  VerifyRequestSlots::Owner owner_;  // this box's requests, told apart from a closed box's
  std::wstring account_;
  ConfirmAction confirm_;
  DWORD frameValue_;  // handed over by the frame; kept, not used by the dialog
  int channel_ = kPhone;
  SendCountdown phoneCountdown_, mailCountdown_;

  CButtonST close_;
  CStatic title_;
  CButtonST choosePhone_, chooseMail_;
  CSkinLabel labelPhone_, labelMail_;  // the choices' labels: a click chooses too
  CSkinEdit phoneEdit_, mailEdit_, phoneCode_, mailCode_;
  CSkinButton sendPhone_, sendMail_, verify_;
  CSkinLabel message_;
  CHyperLink serviceLink_, privacyLink_;
};

// Lets the notice frame's kind 1 host this dialog, with `services`.
void RegisterVerificationDialog(VerifyServices services);
