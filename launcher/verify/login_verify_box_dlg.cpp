/*
 * Runs the modal verification box in which a player proves an account by a phone or mail code. The
 * player picks a channel, asks for a code, types it in and checks it. Requests go through the
 * process-wide VerifyRequestSlots, keyed by this box's owner_, so a request from a box already
 * closed still holds its slot until its reply arrives. Replies reach OnReply through the listener
 * set in OnInitDialog and are pumped by kReplyTimer. A successful check ends the box with IDOK and
 * then runs confirm_.
 */
#include "verify/login_verify_box_dlg.h"
#include "dialogs/input_box_style.h"
#include "dialogs/launcher_palette.h"
#include "dialogs/message_text.h"
#include "dialogs/pop_box_frame_dlg.h"
#include "dialogs/popup_images.h"
#include "dialogs/ui_text_numbers.h"
#include "dialogs/ui_texts.h"
#include "dialogs/window_font.h"
#include "services/net/net_pack_dispatcher.h"
#include "services/text/utf_conversion.h"
#include "verify/verify_request_slots.h"
#include "verify/verify_resource.h"

namespace {

// Messages hide after one second, each countdown ticks once a second, and pending replies are
// pumped every 50 ms.
const UINT kMessageMs = 1000, kCountdownMs = 1000, kReplyPumpMs = 50;

// Layout over the frame's 540 x 290 image (title band above 58, divider at 196).
const RECT kChoosePhone = {64, 70, 84, 90}, kLabelPhone = {90, 66, 200, 94};
const RECT kChooseMail = {214, 70, 234, 90}, kLabelMail = {240, 66, 350, 94};
const RECT kAddress = {64, 100, 330, 130}, kSend = {340, 100, 476, 130};
const RECT kCode = {64, 138, 330, 168};
// The message row lies between the code row (bottom 168) and the divider at 196.
const RECT kMessage = {40, 170, 500, 192};
// The two links sit below the divider, one aligned left and one aligned right.
const RECT kServiceLink = {30, 226, 190, 250}, kPrivacyLink = {350, 226, 510, 250};

// Converts corner form to position and size: kSend {340, 100, 476, 130} gives 340, 100, 136, 30.
// The move does not repaint.
void Place(CWnd& control, const RECT& r) {
  control.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

}  // namespace

BEGIN_MESSAGE_MAP(LoginVerifyBoxDlg, CPopupBoxDlg)
  ON_BN_CLICKED(IDC_VERIFY_SEND_PHONE, OnSendPhoneCode)
  ON_BN_CLICKED(IDC_VERIFY_SEND_MAIL, OnSendMailCode)
  ON_BN_CLICKED(IDC_VERIFY_CHECK, OnVerify)
  ON_BN_CLICKED(IDC_VERIFY_CHOOSE_PHONE, OnChoosePhone)
  ON_BN_CLICKED(IDC_VERIFY_CHOOSE_MAIL, OnChooseMail)
  ON_CONTROL(STN_CLICKED, IDC_VERIFY_LABEL_PHONE, OnChoosePhone)
  ON_CONTROL(STN_CLICKED, IDC_VERIFY_LABEL_MAIL, OnChooseMail)
  ON_BN_CLICKED(IDC_VERIFY_CLOSE, OnCloseButton)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

LoginVerifyBoxDlg::LoginVerifyBoxDlg(CWnd* parent, VerifyServices services, std::wstring account, ConfirmAction confirm,
                                     DWORD value)
    : CPopupBoxDlg(IDD_LOGIN_VERIFY_BOX, parent),
      services_(std::move(services)),
      owner_(VerifyRequestSlots::Get().NewOwner()),
      account_(std::move(account)),
      confirm_(std::move(confirm)),
      frameValue_(value) {}

LoginVerifyBoxDlg::~LoginVerifyBoxDlg() = default;

// Asks the shared slots, so this is true for a request from any box, not only this one.
bool LoginVerifyBoxDlg::Outstanding(int message) { return VerifyRequestSlots::Get().Outstanding(message); }

void LoginVerifyBoxDlg::DoDataExchange(CDataExchange* dx) {
  CPopupBoxDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_VERIFY_CLOSE, close_);
  DDX_Control(dx, IDC_VERIFY_TITLE, title_);
  DDX_Control(dx, IDC_VERIFY_CHOOSE_PHONE, choosePhone_);
  DDX_Control(dx, IDC_VERIFY_CHOOSE_MAIL, chooseMail_);
  DDX_Control(dx, IDC_VERIFY_LABEL_PHONE, labelPhone_);
  DDX_Control(dx, IDC_VERIFY_LABEL_MAIL, labelMail_);
  DDX_Control(dx, IDC_VERIFY_PHONE, phoneEdit_);
  DDX_Control(dx, IDC_VERIFY_MAIL, mailEdit_);
  DDX_Control(dx, IDC_VERIFY_PHONE_CODE, phoneCode_);
  DDX_Control(dx, IDC_VERIFY_MAIL_CODE, mailCode_);
  DDX_Control(dx, IDC_VERIFY_SEND_PHONE, sendPhone_);
  DDX_Control(dx, IDC_VERIFY_SEND_MAIL, sendMail_);
  DDX_Control(dx, IDC_VERIFY_CHECK, verify_);
  DDX_Control(dx, IDC_VERIFY_MESSAGE, message_);
  DDX_Control(dx, IDC_VERIFY_LINK_SERVICE, serviceLink_);
  DDX_Control(dx, IDC_VERIFY_LINK_PRIVACY, privacyLink_);
}

BOOL LoginVerifyBoxDlg::OnInitDialog() {
  CPopupBoxDlg::OnInitDialog();
  PrepareBackdrop();
  SetUpCloseButton(close_);
  // The table's text is data: the account replaces its "%s", nothing else.
  SetUpTitle(title_, FillPlaceholder(UiText(kTextVerifyTitle, L"%s"), account_));
  SetUpControls();
  SetUpConfirmButton(verify_, UiText(kTextVerify, L"验证"));
  ApplyChannel();
  MakeSeeThrough();
  GotoDlgCtrl(&phoneEdit_);
  // The replies of this box's requests come here while it is on view.
  VerifyRequestSlots::Get().SetListener(owner_, [this](int message, const NetPack* pack) {
    // Once the window handle is gone, the listener drops replies instead of calling into the box.
    if (m_hWnd != nullptr) OnReply(message, pack);
  });
  // A closed box's request still under way: its reply is pumped here too, so
  // that its slot is free for this box as soon as it has come.
  if (VerifyRequestSlots::Get().AnyOutstanding()) SetTimer(kReplyTimer, kReplyPumpMs);
  return FALSE;  // the focus is in the phone box
}

// The hint shows as default text while the edit is empty, and Input treats it as no input.
void LoginVerifyBoxDlg::SkinInput(CSkinEdit& edit, const std::wstring& hint) {
  StyleInputEdit(edit, LauncherWindowFont());
  edit.SetDefaultText(hint.c_str());
  edit.SetDefaultTextMode(1);
}

void LoginVerifyBoxDlg::SetUpControls() {
  const HDC back = GetBackDC();
  const HFONT font = LauncherWindowFont();

  for (CButtonST* choice : {&choosePhone_, &chooseMail_}) {
    LayerImage box, tick;
    LoadPremultiplied(box, input_box::kCheckBoxImage);
    LoadPremultiplied(tick, input_box::kTickImage);
    choice->SetImages(box.Handle(), 0, box.Handle(), 0, tick.Handle(), 0);
    // Each box is sized to its image here, so only the position is set afterwards (SWP_NOSIZE).
    choice->FitToImage();
  }
  choosePhone_.SetWindowPos(nullptr, kChoosePhone.left, kChoosePhone.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  chooseMail_.SetWindowPos(nullptr, kChooseMail.left, kChooseMail.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  struct Label {
    CSkinLabel& label;
    const RECT& place;
    int text;
    const wchar_t* fallback;
  } labels[] = {{labelPhone_, kLabelPhone, kTextPhone, L"手机"}, {labelMail_, kLabelMail, kTextMail, L"邮箱"}};
  for (const Label& l : labels) {
    l.label.SetFont(font, FALSE);
    l.label.SetParentBack(back);
    l.label.SetTextColour(palette::kPopupText);
    Place(l.label, l.place);
    l.label.SetLabel(UiText(l.text, l.fallback));
  }

  SkinInput(phoneEdit_, UiText(kTextPhoneHint, L"请输入手机号"));
  SkinInput(mailEdit_, UiText(kTextMailHint, L"请输入邮箱"));
  SkinInput(phoneCode_, UiText(kTextCodeHint, L"请输入验证码"));
  SkinInput(mailCode_, UiText(kTextCodeHint, L"请输入验证码"));
  // Phone and mail controls share the same rectangles, and ApplyChannel shows only one set at a
  // time.
  Place(phoneEdit_, kAddress);
  Place(mailEdit_, kAddress);
  Place(phoneCode_, kCode);
  Place(mailCode_, kCode);

  RECT margins = {12, 12, 12, 12};
  for (CSkinButton* send : {&sendPhone_, &sendMail_}) {
    send->SetBackImage(popup_images::kConfirmNormal, popup_images::kConfirmHover, popup_images::kConfirmPressed,
                       popup_images::kConfirmFocus, &margins);
    send->SetFont(font, FALSE);
    send->SetTextColor(palette::kButtonText);
    send->SetParentBack(back);
    Place(*send, kSend);
    send->SetWindowText(UiText(kTextSendCode, L"发送验证码").c_str());
  }

  message_.SetFont(font, FALSE);
  message_.SetParentBack(back);
  message_.SetTextColour(palette::kPopupError);
  message_.SetAlignment(DT_CENTER);
  Place(message_, kMessage);

  // Missing services are tolerated: with no opener nothing opens, and with no address function the
  // link gets an empty address, which CHyperLink ignores on click.
  const auto open = [this](const std::wstring& address) {
    if (services_.openAddress) services_.openAddress(address);
  };
  const auto address = [this](VerifyLink link) {
    return services_.linkAddress ? services_.linkAddress(link) : std::wstring();
  };
  struct Link {
    CHyperLink& link;
    const RECT& place;
    UINT alignment;
    int text;
    const wchar_t* fallback;
    VerifyLink target;
  } links[] = {{serviceLink_, kServiceLink, DT_LEFT, kTextService, L"联系客服", VerifyLink::kCustomerService},
               {privacyLink_, kPrivacyLink, DT_RIGHT, kTextPrivacy, L"隐私政策", VerifyLink::kPrivacyPolicy}};
  for (const Link& l : links) {
    l.link.SetFont(font, FALSE);
    l.link.SetParentBack(back);
    l.link.SetTextColour(palette::kPopupLink);
    l.link.SetAlignment(l.alignment);
    Place(l.link, l.place);
    l.link.SetLink(UiText(l.text, l.fallback), address(l.target), open);
  }
}

// Hiding the other channel's controls keeps their text. Fields still reads both addresses, but
// only the code of the channel on view.
void LoginVerifyBoxDlg::ApplyChannel() {
  const bool phone = channel_ == kPhone;
  choosePhone_.SetChecked(phone ? 1 : 0);
  chooseMail_.SetChecked(phone ? 0 : 1);
  for (CWnd* control :
       {static_cast<CWnd*>(&phoneEdit_), static_cast<CWnd*>(&phoneCode_), static_cast<CWnd*>(&sendPhone_)})
    control->ShowWindow(phone ? SW_SHOW : SW_HIDE);
  for (CWnd* control : {static_cast<CWnd*>(&mailEdit_), static_cast<CWnd*>(&mailCode_), static_cast<CWnd*>(&sendMail_)})
    control->ShowWindow(phone ? SW_HIDE : SW_SHOW);
  // Refreshes the send button that has just become visible, so it shows its own countdown state.
  ShowSendText(phone ? kPhone : kMail);
}

void LoginVerifyBoxDlg::OnChoosePhone() {
  channel_ = kPhone;
  ApplyChannel();
}

void LoginVerifyBoxDlg::OnChooseMail() {
  channel_ = kMail;
  ApplyChannel();
}

std::wstring LoginVerifyBoxDlg::Input(CSkinEdit& edit) const {
  if (edit.IsDefaultText()) return std::wstring();  // the hint is no input
  return edit.GetWindowText();
}

VerifyFields LoginVerifyBoxDlg::Fields() {
  VerifyFields fields;
  fields.phone = WideToUtf8(Input(phoneEdit_));
  fields.mail = WideToUtf8(Input(mailEdit_));
  fields.code = WideToUtf8(Input(channel_ == kPhone ? phoneCode_ : mailCode_));
  fields.account = WideToUtf8(account_);
  // The language goes out as a number in text, taken from services_.language when it is set and
  // from UiLanguage otherwise.
  fields.language = std::to_string(services_.language ? services_.language() : UiLanguage());
  return fields;
}

void LoginVerifyBoxDlg::ShowMessage(int textNumber) {
  message_.SetLabel(UiText(textNumber));
  message_.ShowWindow(SW_SHOW);
  // Each call restarts the one-second timer, so the latest message stays a full second.
  SetTimer(kMessageTimer, kMessageMs);
}

bool LoginVerifyBoxDlg::Send(int message) {
  VerifyRequestSlots& slots = VerifyRequestSlots::Get();
  // This box's own request under way: its reply is coming. A closed box's:
  // nothing can be sent until its reply has come.
  if (slots.Outstanding(message)) {
    SetTimer(kReplyTimer, kReplyPumpMs);  // the reply that frees it is pumped here too
    // Returns true when the pending request is this box's own, so the caller acts as if it was
    // sent. It returns false when another box's request holds the slot.
    return slots.OwnerOf(message) == owner_;
  }
  const std::string url =
      VerifyRequestUrl(services_.serviceBase ? services_.serviceBase() : std::string(), message, Fields());
  // A failed Send leaves nothing to pump, so no timer is started.
  if (!slots.Send(message, url, owner_)) return false;
  SetTimer(kReplyTimer, kReplyPumpMs);
  return true;
}

void LoginVerifyBoxDlg::OnSendPhoneCode() {
  // While the channel's countdown runs, clicks are ignored without any message.
  if (!phoneCountdown_.sendAllowed()) return;
  if (!IsDigitString(Input(phoneEdit_))) {
    ShowMessage(kTextInvalidInput);
    return;
  }
  if (!Send(kVerifySendPhoneCode)) {
    // Nothing went out (a closed box's request still waits for its reply):
    // the player may try again at once, no countdown.
    ShowMessage(kTextPhoneFailed);
    return;
  }
  // The countdown starts only once a request has actually gone out.
  phoneCountdown_.Start();
  SetTimer(kPhoneTimer, kCountdownMs);
  ShowSendText(kPhone);
}

void LoginVerifyBoxDlg::OnSendMailCode() {
  if (!mailCountdown_.sendAllowed()) return;
  if (!IsMailAddress(Input(mailEdit_))) {
    ShowMessage(kTextInvalidInput);
    return;
  }
  if (!Send(kVerifySendMailCode)) {
    ShowMessage(kTextMailFailed);
    return;
  }
  mailCountdown_.Start();
  SetTimer(kMailTimer, kCountdownMs);
  ShowSendText(kMail);
}

void LoginVerifyBoxDlg::OnVerify() {
  const bool phone = channel_ == kPhone;
  // Both the address and the code must pass the channel's checks before a check request is sent.
  // This path has no countdown.
  const bool valid = phone ? IsDigitString(Input(phoneEdit_)) && IsDigitString(Input(phoneCode_))
                           : IsMailAddress(Input(mailEdit_)) && IsDigitString(Input(mailCode_));
  if (!valid) {
    ShowMessage(kTextInvalidInput);
    return;
  }
  // On success nothing is shown yet, because the outcome comes later in OnReply.
  if (!Send(phone ? kVerifyCheckPhoneCode : kVerifyCheckMailCode))
    ShowMessage(phone ? kTextPhoneFailed : kTextMailFailed);
}

void LoginVerifyBoxDlg::ShowSendText(Channel channel) {
  // The countdown shows on the button of the channel on view.
  if (channel_ != channel) return;
  const SendCountdown& countdown = channel == kPhone ? phoneCountdown_ : mailCountdown_;
  CSkinButton& button = channel == kPhone ? sendPhone_ : sendMail_;
  // During a countdown the button shows the resend text with its number filled from remaining().
  const std::wstring text = countdown.sendAllowed() ? UiText(kTextSendCode, L"发送验证码")
                                                    : FillNumber(UiText(kTextResendIn, L"%d"), countdown.remaining());
  button.SetWindowText(text.c_str());
  button.Invalidate(FALSE);
}

void LoginVerifyBoxDlg::CountDown(SendCountdown& countdown, UINT_PTR timer, Channel channel) {
  // The channel's timer stops once Tick returns true. The button text is refreshed on every tick,
  // including that last one.
  if (countdown.Tick()) KillTimer(timer);
  ShowSendText(channel);
}

void LoginVerifyBoxDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kMessageTimer:
      KillTimer(kMessageTimer);
      message_.ShowWindow(SW_HIDE);
      break;
    case kPhoneTimer:
      CountDown(phoneCountdown_, kPhoneTimer, kPhone);
      break;
    case kMailTimer:
      CountDown(mailCountdown_, kMailTimer, kMail);
      break;
    case kReplyTimer:
      // Nothing else may deliver replies while the box runs (a program
      // without the launcher's engine timer): it pumps them itself.
      GetNetPackDispatcher().DispatchPending();
      // The window handle is checked again because dispatching runs OnReply, which may end the
      // box.
      if (!VerifyRequestSlots::Get().AnyOutstanding() && m_hWnd != nullptr) KillTimer(kReplyTimer);
      break;
    default:
      CPopupBoxDlg::OnTimer(id);
      break;
  }
}

void LoginVerifyBoxDlg::OnReply(int message, const NetPack* pack) {
  const bool mail = message == kVerifySendMailCode || message == kVerifyCheckMailCode;
  const int failed = mail ? kTextMailFailed : kTextPhoneFailed;
  // A nonzero result means the transfer itself failed, and the response is then not examined.
  const bool transferred = pack->result == 0;
  const bool success = transferred && IsVerifySuccess(pack->response);
  // A send request reports success or failure only; the box stays open either way.
  if (message == kVerifySendPhoneCode || message == kVerifySendMailCode) {
    ShowMessage(success ? kTextSent : failed);
    return;
  }
  // A check: the frame and the box end only on the service's success answer.
  if (!transferred) {
    ShowMessage(failed);
  } else if (!success) {
    ShowMessage(kTextInvalidInput);  // the service refused the code
  } else {
    // EndDialog only asks the modal loop to end, so confirm_ still runs inside this handler, after
    // the result is set to IDOK.
    EndDialog(IDOK);
    if (confirm_) confirm_();
  }
}

void LoginVerifyBoxDlg::OnCloseButton() { EndDialog(IDCANCEL); }

void LoginVerifyBoxDlg::OnDestroy() {
  // A reply that arrives from now on only frees its request's slot.
  VerifyRequestSlots::Get().RemoveListener(owner_);
  // All four timers are stopped, so none fires for a window that is gone.
  for (UINT_PTR timer : {kMessageTimer, kPhoneTimer, kMailTimer, kReplyTimer}) KillTimer(timer);
  CPopupBoxDlg::OnDestroy();
}

// Installs the host that the frame calls to verify an account. Each call builds the box on the
// stack with a copy of services and returns DoModal's result: IDOK after a successful check,
// IDCANCEL from the close button.
void RegisterVerificationDialog(VerifyServices services) {
  PopBoxFrameDlg::SetVerificationHost(
      [services](CWnd* frame, const std::wstring& text, const PopBoxFrameDlg::ConfirmAction& confirm, DWORD value) {
        // The frame's text becomes account_, which fills the title's placeholder.
        LoginVerifyBoxDlg box(frame, services, text, confirm, value);
        return box.DoModal();
      });
}
