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

const UINT kMessageMs = 1000, kCountdownMs = 1000, kReplyPumpMs = 50;

// Layout over the frame's 540 x 290 image (title band above 58, divider at 196).
const RECT kChoosePhone = {64, 70, 84, 90}, kLabelPhone = {90, 66, 200, 94};
const RECT kChooseMail = {214, 70, 234, 90}, kLabelMail = {240, 66, 350, 94};
const RECT kAddress = {64, 100, 330, 130}, kSend = {340, 100, 476, 130};
const RECT kCode = {64, 138, 330, 168};
const RECT kMessage = {40, 170, 500, 192};
const RECT kServiceLink = {30, 226, 190, 250}, kPrivacyLink = {350, 226, 510, 250};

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
      m_services(std::move(services)),
      m_account(std::move(account)),
      m_confirm(std::move(confirm)),
      m_value(value) {}

LoginVerifyBoxDlg::~LoginVerifyBoxDlg() = default;

bool LoginVerifyBoxDlg::Outstanding(int message) { return VerifyRequestSlots::Get().Outstanding(message); }

void LoginVerifyBoxDlg::DoDataExchange(CDataExchange* dx) {
  CPopupBoxDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_VERIFY_CLOSE, m_close);
  DDX_Control(dx, IDC_VERIFY_TITLE, m_title);
  DDX_Control(dx, IDC_VERIFY_CHOOSE_PHONE, m_choosePhone);
  DDX_Control(dx, IDC_VERIFY_CHOOSE_MAIL, m_chooseMail);
  DDX_Control(dx, IDC_VERIFY_LABEL_PHONE, m_labelPhone);
  DDX_Control(dx, IDC_VERIFY_LABEL_MAIL, m_labelMail);
  DDX_Control(dx, IDC_VERIFY_PHONE, m_phoneEdit);
  DDX_Control(dx, IDC_VERIFY_MAIL, m_mailEdit);
  DDX_Control(dx, IDC_VERIFY_PHONE_CODE, m_phoneCode);
  DDX_Control(dx, IDC_VERIFY_MAIL_CODE, m_mailCode);
  DDX_Control(dx, IDC_VERIFY_SEND_PHONE, m_sendPhone);
  DDX_Control(dx, IDC_VERIFY_SEND_MAIL, m_sendMail);
  DDX_Control(dx, IDC_VERIFY_CHECK, m_verify);
  DDX_Control(dx, IDC_VERIFY_MESSAGE, m_message);
  DDX_Control(dx, IDC_VERIFY_LINK_SERVICE, m_serviceLink);
  DDX_Control(dx, IDC_VERIFY_LINK_PRIVACY, m_privacyLink);
}

BOOL LoginVerifyBoxDlg::OnInitDialog() {
  CPopupBoxDlg::OnInitDialog();
  PrepareBackdrop();
  SetUpCloseButton(m_close);
  // The table's text is data: the account replaces its "%s", nothing else.
  SetUpTitle(m_title, FillPlaceholder(UiText(kTextVerifyTitle, L"%s"), m_account));
  SetUpControls();
  SetUpConfirmButton(m_verify, UiText(kTextVerify, L"验证"));
  ApplyChannel();
  MakeSeeThrough();
  GotoDlgCtrl(&m_phoneEdit);
  // The replies of the requests come here while the box is on view.
  VerifyRequestSlots::Get().SetListener([this](int message, const NetPack* pack) {
    if (m_hWnd != nullptr) OnReply(message, pack);
  });
  return FALSE;  // the focus is in the phone box
}

void LoginVerifyBoxDlg::SkinInput(CSkinEdit& edit, const std::wstring& hint) {
  StyleInputEdit(edit, LauncherWindowFont());
  edit.SetDefaultText(hint.c_str());
  edit.SetDefaultTextMode(1);
}

void LoginVerifyBoxDlg::SetUpControls() {
  const HDC back = GetBackDC();
  const HFONT font = LauncherWindowFont();

  for (CButtonST* choice : {&m_choosePhone, &m_chooseMail}) {
    LayerImage box, tick;
    LoadPremultiplied(box, input_box::kCheckBoxImage);
    LoadPremultiplied(tick, input_box::kTickImage);
    choice->SetImages(box.Handle(), 0, box.Handle(), 0, tick.Handle(), 0);
    choice->FitToImage();
  }
  m_choosePhone.SetWindowPos(nullptr, kChoosePhone.left, kChoosePhone.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_chooseMail.SetWindowPos(nullptr, kChooseMail.left, kChooseMail.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  struct Label {
    CSkinLabel& label;
    const RECT& place;
    int text;
    const wchar_t* fallback;
  } labels[] = {{m_labelPhone, kLabelPhone, kTextPhone, L"手机"}, {m_labelMail, kLabelMail, kTextMail, L"邮箱"}};
  for (const Label& l : labels) {
    l.label.SetFont(font, FALSE);
    l.label.SetParentBack(back);
    l.label.SetTextColour(palette::kPopupText);
    Place(l.label, l.place);
    l.label.SetLabel(UiText(l.text, l.fallback));
  }

  SkinInput(m_phoneEdit, UiText(kTextPhoneHint, L"请输入手机号"));
  SkinInput(m_mailEdit, UiText(kTextMailHint, L"请输入邮箱"));
  SkinInput(m_phoneCode, UiText(kTextCodeHint, L"请输入验证码"));
  SkinInput(m_mailCode, UiText(kTextCodeHint, L"请输入验证码"));
  Place(m_phoneEdit, kAddress);
  Place(m_mailEdit, kAddress);
  Place(m_phoneCode, kCode);
  Place(m_mailCode, kCode);

  RECT margins = {12, 12, 12, 12};
  for (CSkinButton* send : {&m_sendPhone, &m_sendMail}) {
    send->SetBackImage(popup_images::kConfirmNormal, popup_images::kConfirmHover, popup_images::kConfirmPressed,
                       popup_images::kConfirmFocus, &margins);
    send->SetFont(font, FALSE);
    send->SetTextColor(palette::kButtonText);
    send->SetParentBack(back);
    Place(*send, kSend);
    send->SetWindowText(UiText(kTextSendCode, L"发送验证码").c_str());
  }

  m_message.SetFont(font, FALSE);
  m_message.SetParentBack(back);
  m_message.SetTextColour(palette::kPopupError);
  m_message.SetAlignment(DT_CENTER);
  Place(m_message, kMessage);

  const auto open = [this](const std::wstring& address) {
    if (m_services.openAddress) m_services.openAddress(address);
  };
  const auto address = [this](VerifyLink link) {
    return m_services.linkAddress ? m_services.linkAddress(link) : std::wstring();
  };
  struct Link {
    CHyperLink& link;
    const RECT& place;
    UINT alignment;
    int text;
    const wchar_t* fallback;
    VerifyLink target;
  } links[] = {{m_serviceLink, kServiceLink, DT_LEFT, kTextService, L"联系客服", VerifyLink::kCustomerService},
               {m_privacyLink, kPrivacyLink, DT_RIGHT, kTextPrivacy, L"隐私政策", VerifyLink::kPrivacyPolicy}};
  for (const Link& l : links) {
    l.link.SetFont(font, FALSE);
    l.link.SetParentBack(back);
    l.link.SetTextColour(palette::kPopupLink);
    l.link.SetAlignment(l.alignment);
    Place(l.link, l.place);
    l.link.SetLink(UiText(l.text, l.fallback), address(l.target), open);
  }
}

void LoginVerifyBoxDlg::ApplyChannel() {
  const bool phone = m_channel == kPhone;
  m_choosePhone.SetChecked(phone ? 1 : 0);
  m_chooseMail.SetChecked(phone ? 0 : 1);
  for (CWnd* control :
       {static_cast<CWnd*>(&m_phoneEdit), static_cast<CWnd*>(&m_phoneCode), static_cast<CWnd*>(&m_sendPhone)})
    control->ShowWindow(phone ? SW_SHOW : SW_HIDE);
  for (CWnd* control :
       {static_cast<CWnd*>(&m_mailEdit), static_cast<CWnd*>(&m_mailCode), static_cast<CWnd*>(&m_sendMail)})
    control->ShowWindow(phone ? SW_HIDE : SW_SHOW);
  ShowSendText(phone ? kPhone : kMail);
}

void LoginVerifyBoxDlg::OnChoosePhone() {
  m_channel = kPhone;
  ApplyChannel();
}

void LoginVerifyBoxDlg::OnChooseMail() {
  m_channel = kMail;
  ApplyChannel();
}

std::wstring LoginVerifyBoxDlg::Input(CSkinEdit& edit) const {
  if (edit.IsDefaultText()) return std::wstring();  // the hint is no input
  return edit.GetWindowText();
}

VerifyFields LoginVerifyBoxDlg::Fields() {
  VerifyFields fields;
  fields.phone = WideToUtf8(Input(m_phoneEdit));
  fields.mail = WideToUtf8(Input(m_mailEdit));
  fields.code = WideToUtf8(Input(m_channel == kPhone ? m_phoneCode : m_mailCode));
  fields.account = WideToUtf8(m_account);
  fields.language = std::to_string(m_services.language ? m_services.language() : UiLanguage());
  return fields;
}

void LoginVerifyBoxDlg::ShowMessage(int textNumber) {
  m_message.SetLabel(UiText(textNumber));
  m_message.ShowWindow(SW_SHOW);
  SetTimer(kMessageTimer, kMessageMs);
}

bool LoginVerifyBoxDlg::Send(int message) {
  VerifyRequestSlots& slots = VerifyRequestSlots::Get();
  if (slots.Outstanding(message)) return false;
  const std::string url =
      VerifyRequestUrl(m_services.serviceBase ? m_services.serviceBase() : std::string(), message, Fields());
  if (!slots.Send(message, url)) return false;
  SetTimer(kReplyTimer, kReplyPumpMs);
  return true;
}

void LoginVerifyBoxDlg::OnSendPhoneCode() {
  if (!m_phone.SendAllowed()) return;
  if (!IsDigitString(Input(m_phoneEdit))) {
    ShowMessage(kTextInvalidInput);
    return;
  }
  Send(kVerifySendPhoneCode);
  m_phone.Start();
  SetTimer(kPhoneTimer, kCountdownMs);
  ShowSendText(kPhone);
}

void LoginVerifyBoxDlg::OnSendMailCode() {
  if (!m_mail.SendAllowed()) return;
  if (!IsMailAddress(Input(m_mailEdit))) {
    ShowMessage(kTextInvalidInput);
    return;
  }
  Send(kVerifySendMailCode);
  m_mail.Start();
  SetTimer(kMailTimer, kCountdownMs);
  ShowSendText(kMail);
}

void LoginVerifyBoxDlg::OnVerify() {
  const bool phone = m_channel == kPhone;
  const bool valid = phone ? IsDigitString(Input(m_phoneEdit)) && IsDigitString(Input(m_phoneCode))
                           : IsMailAddress(Input(m_mailEdit)) && IsDigitString(Input(m_mailCode));
  if (!valid) {
    ShowMessage(kTextInvalidInput);
    return;
  }
  Send(phone ? kVerifyCheckPhoneCode : kVerifyCheckMailCode);
}

void LoginVerifyBoxDlg::ShowSendText(Channel channel) {
  // The countdown shows on the button of the channel on view.
  if (m_channel != channel) return;
  const SendCountdown& countdown = channel == kPhone ? m_phone : m_mail;
  CSkinButton& button = channel == kPhone ? m_sendPhone : m_sendMail;
  const std::wstring text = countdown.SendAllowed() ? UiText(kTextSendCode, L"发送验证码")
                                                    : FillNumber(UiText(kTextResendIn, L"%d"), countdown.Remaining());
  button.SetWindowText(text.c_str());
  button.Invalidate(FALSE);
}

void LoginVerifyBoxDlg::CountDown(SendCountdown& countdown, UINT_PTR timer, Channel channel) {
  if (countdown.Tick()) KillTimer(timer);
  ShowSendText(channel);
}

void LoginVerifyBoxDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kMessageTimer:
      KillTimer(kMessageTimer);
      m_message.ShowWindow(SW_HIDE);
      break;
    case kPhoneTimer:
      CountDown(m_phone, kPhoneTimer, kPhone);
      break;
    case kMailTimer:
      CountDown(m_mail, kMailTimer, kMail);
      break;
    case kReplyTimer:
      // Nothing else may deliver replies while the box runs (a program
      // without the launcher's engine timer): it pumps them itself.
      GetNetPackDispatcher().DispatchPending();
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
  const bool transferred = pack->result == 0;
  const bool success = transferred && IsVerifySuccess(pack->response);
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
    EndDialog(IDOK);
    if (m_confirm) m_confirm();
  }
}

void LoginVerifyBoxDlg::OnCloseButton() { EndDialog(IDCANCEL); }

void LoginVerifyBoxDlg::OnDestroy() {
  // A reply that arrives from now on only frees its request's slot.
  VerifyRequestSlots::Get().SetListener(nullptr);
  for (UINT_PTR timer : {kMessageTimer, kPhoneTimer, kMailTimer, kReplyTimer}) KillTimer(timer);
  CPopupBoxDlg::OnDestroy();
}

void RegisterVerificationDialog(VerifyServices services) {
  PopBoxFrameDlg::SetVerificationHost(
      [services](CWnd* frame, const std::wstring& text, const PopBoxFrameDlg::ConfirmAction& confirm, DWORD value) {
        LoginVerifyBoxDlg box(frame, services, text, confirm, value);
        return box.DoModal();
      });
}
