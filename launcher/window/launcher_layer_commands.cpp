// The login window's buttons.
#include "dialogs/ui_texts.h"
#include "stats/action_report.h"
#include "settings/address_refusal.h"
#include "window/launcher_layer.h"
#include "window/launcher_layer_resource.h"
#include "settings/web_address.h"

// Sends the click to the layer services' event report; it opens no request slot, unlike
// SendActionReport.
void CLauncherLayer::Report(const char* eventCode, const char* element) {
  GetLayerServices().reportEvent(eventCode, element);
}

// The address comes from the page role and from whether the build runs overseas, so one role can
// lead to two different pages.
void CLauncherLayer::OpenPage(WebPageRole role) {
  const LayerServices& services = GetLayerServices();
  const std::wstring address = services.pageUrl(role, services.isOverseas());
  // Only web addresses go to the shell: a setting naming a file or a
  // program opens nothing, and the log says why.
  if (IsWebAddress(address)) {
    services.openAddress(address);
  } else {
    services.log(AddressRefusalLine("page button", address), 1);
  }
}

// The box is modal and owned by this window; each text falls back to the given string when the
// text table lacks that number.
void CLauncherLayer::NoticeBox(int textNumber, const wchar_t* fallback) {
  ::MessageBoxW(m_hWnd, UiText(textNumber, fallback).c_str(), UiText(kTextNoticeTitle, L"提示").c_str(), MB_OK);
}

// The click is reported first, then the same path as the window's own close message runs.
void CLauncherLayer::OnCloseButton() {
  Report("click", "Close");
  OnClose();
}

// The parent, not this layer, is minimized; the command is posted, so it runs after this handler
// returns, and nothing happens without a parent window.
void CLauncherLayer::OnMinimizeButton() {
  Report("click", "Minimize");
  CWnd* parent = GetParent();
  if (parent != nullptr && parent->GetSafeHwnd() != nullptr) parent->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
}

// Two separate reports: the event report, and an action report request that SendActionReport skips
// while one with the same message number is still pending.
void CLauncherLayer::OnHomePage() {
  Report("click", "HomePage");
  SendActionReport(kActionHomePage, kMessageReportHomePage);
  OpenPage(WebPageRole::kHome);
}

void CLauncherLayer::OnCustomerService() {
  Report("click", "CustomerService");
  SendActionReport(kActionCustomerService, kMessageReportService);
  OpenPage(WebPageRole::kCustomerService);
}

// Recharge and the coming-soon button only show a notice box; neither reports a click.
void CLauncherLayer::OnRecharge() { NoticeBox(kTextRechargeClosed, L"充值暂未开放"); }

void CLauncherLayer::OnComingSoon() { NoticeBox(kTextComingSoon, L"敬请期待"); }

// Overseas builds open the terms page, others the privacy policy; OnOverseasAgreement reports the
// same event name but falls back to the licence instead.
void CLauncherLayer::OnUserAgreement() {
  Report("click", "UserAgreement");
  OpenPage(GetLayerServices().isOverseas() ? WebPageRole::kTerms : WebPageRole::kPrivacyPolicy);
}

// Overseas builds have no children's page, so the box says the page is not open;
// OnLicenceAgreement below follows the same rule.
void CLauncherLayer::OnChildrenAgreement() {
  Report("click", "ChildrenAgreement");
  if (GetLayerServices().isOverseas())
    NoticeBox(kTextPageNotOpen, L"用户协议页面还未开放");
  else
    OpenPage(WebPageRole::kChildrenPrivacy);
}

void CLauncherLayer::OnLicenceAgreement() {
  Report("click", "GameLicenseAgreement");
  if (GetLayerServices().isOverseas())
    NoticeBox(kTextPageNotOpen, L"用户协议页面还未开放");
  else
    OpenPage(WebPageRole::kLicence);
}

void CLauncherLayer::OnOverseasAgreement() {
  Report("click", "UserAgreement");
  OpenPage(GetLayerServices().isOverseas() ? WebPageRole::kTerms : WebPageRole::kLicence);
}

// Flips between 0 and 1; readers test only for non-zero (ReadLoginInputs for the agreement,
// saveUsername for remembering).
void CLauncherLayer::OnRememberToggled() { rememberAccount_ = rememberAccount_ ? 0 : 1; }

void CLauncherLayer::OnAgreementToggled() { agreementAccepted_ = agreementAccepted_ ? 0 : 1; }

// Mode 0 is question and answer, mode 1 the password; ApplyLoginMode(false) lays the page out
// again without reloading the saved accounts.
void CLauncherLayer::OnQuestionMode() {
  Report("click", "TextPasswordLogin");
  mode_ = 0;
  ApplyLoginMode(false);
}

void CLauncherLayer::OnPasswordMode() {
  Report("click", "DigitalPasswordLogin");
  mode_ = 1;
  ApplyLoginMode(false);
}

// The hint shows only while the box is empty; InputText later reads a box still showing its hint
// as empty.
void CLauncherLayer::OnAccountFocus() {
  if (account_.GetWindowTextLength() == 0) account_.SetDefaultText(TextOf(kTextAccountHint).c_str());
}

void CLauncherLayer::OnAccountDropDown() {
  // Selects the first saved account only when the box is empty and the list has entries.
  if (account_.GetWindowTextLength() == 0 && !accounts_.empty() && account_.GetCount() > 0) account_.SetCurSel(0);
}

void CLauncherLayer::OnQuestionFocus() {
  if (question_.GetWindowTextLength() == 0) question_.SetDefaultText(TextOf(kTextQuestionHint).c_str());
}
