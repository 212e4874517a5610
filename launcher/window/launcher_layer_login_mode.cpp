// The sign-in page's layout in its two modes, and the notice line.
#include "dialogs/ui_texts.h"
#include "handles/win_handles.h"
#include "settings/language.h"
#include "window/launcher_layer.h"
#include "window/login_layout.h"

namespace {

const UINT_PTR kNoticeTimer = 1;
const UINT kNoticeShownMs = 1000;
const int kLinkGap = 2;       // between the second label and each agreement link
const int kPanelRight = 922;  // the sign-in board's right edge; longer link rows wrap

void Place(CWnd& control, const LayoutRect& r) { control.MoveWindow(r.x, r.y, r.width, r.height, FALSE); }

void PlaceAt(CWnd& control, int x, int y) {
  control.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A combo box's window also holds its dropped list.
void PlaceCombo(CWnd& combo, const LayoutRect& r) { combo.MoveWindow(r.x, r.y, r.width, r.height + 150, FALSE); }

}  // namespace

void CLauncherLayer::ApplyLoginMode(bool reload) {
  const int language = UiLanguage();
  LayoutRect modeSwitch = LoginLayout(mode_, kRowModeSwitch);
  if (mode_ == 1) {
    question_.ShowWindow(SW_HIDE);
    answer_.ShowWindow(SW_HIDE);
    Place(password_, LoginLayout(mode_, kRowLast));
    password_.SetDefaultText(TextOf(kTextPasswordHint).c_str());
    password_.SetPasswordChar(L'*');
    password_.ShowWindow(SW_SHOW);
    password_.SetFocus();
    modeSwitch.y += 2;
    modeSwitch.height += 2;
    if (language == kLanguageVietnamese) modeSwitch.width += 10;
    Place(toQuestion_, modeSwitch);
    toQuestion_.ShowWindow(SW_SHOW);
    toPassword_.ShowWindow(SW_HIDE);
  } else {
    PlaceCombo(question_, LoginLayout(mode_, kRowQuestion));
    question_.ShowWindow(SW_SHOW);
    password_.ShowWindow(SW_HIDE);
    Place(answer_, LoginLayout(mode_, kRowLast));
    answer_.SetDefaultText(TextOf(kTextAnswerHint).c_str());
    answer_.ShowWindow(SW_SHOW);
    answer_.SetFocus();
    if (language == kLanguageVietnamese) modeSwitch.x -= 15;
    Place(toPassword_, modeSwitch);
    toPassword_.ShowWindow(SW_SHOW);
    toQuestion_.ShowWindow(SW_HIDE);
  }

  const LayoutRect account = LoginLayout(mode_, kRowAccount);
  PlaceCombo(account_, account);
  account_.SetFocus();
  Place(remember_, LoginLayout(mode_, kRowFirstCheck));
  Place(agree_, LoginLayout(mode_, kRowSecondCheck));
  // (Not read from the edits' visibility: the window is still hidden when
  // it first lays itself out.)
  Place(labelsAsText_ ? static_cast<CWnd&>(rememberText_) : static_cast<CWnd&>(labelMember_),
        LoginLayout(mode_, kRowFirstLabel));
  PlaceAgreementRow(LoginLayout(mode_, kRowSecondLabel), LoginLayout(mode_, kRowAgreementLinks));
  notice_.MoveWindow(account.x, account.y - 26, account.width, 22, FALSE);
  Place(signIn_, LoginLayout(mode_, kRowSignIn));
  Place(register_, LoginLayout(mode_, kRowRegister));

  // Labels beside the rows, kept hidden.
  const LayoutRect last = LoginLayout(mode_, kRowLast);
  label1050_.MoveWindow(account.x - 100, account.y, 90, account.height, FALSE);
  label1052_.MoveWindow(last.x - 100, last.y, 90, last.height, FALSE);
  label1052_.SetWindowText(TextOf(kTextSigningIn).c_str());
  label1053_.MoveWindow(last.x - 100, last.y + last.height, 90, last.height, FALSE);
  label1053_.SetWindowText(TextOf(kTextQuestionLabel).c_str());
  for (CWnd* label :
       {static_cast<CWnd*>(&label1050_), static_cast<CWnd*>(&label1052_), static_cast<CWnd*>(&label1053_)})
    label->ShowWindow(SW_HIDE);

  if (reload) {
    account_.ResetContent();
    accounts_ = GetLayerServices().savedAccounts();
    for (const std::wstring& name : accounts_) account_.AddString(name.c_str());
  }
  account_.SetCurSel(0);
  for (CCentredEdit* edit : {&password_, &answer_, &notice_}) edit->CentreText();
  const RECT changed = {629, 163, 906, 528};
  InvalidateRect(&changed, TRUE);
}

void CLauncherLayer::PlaceAgreementRow(const LayoutRect& labelRow, const LayoutRect& linksRow) {
  int labelRight = labelRow.x + labelRow.width;
  if (labelsAsText_) {
    // The text label is as wide as its text, plus a little room.
    CClientDC dc(&agreeText_);
    SelectedObject font(dc, agreeText_.GetFont());
    const int width = dc.GetTextExtent(agreeText_.GetWindowText()).cx + 6;
    agreeText_.MoveWindow(labelRow.x, labelRow.y, width, labelRow.height, FALSE);
    labelRight = labelRow.x + width;
  } else {
    PlaceAt(labelRead_, labelRow.x, labelRow.y);
    CRect image;
    labelRead_.GetWindowRect(&image);
    labelRight = labelRow.x + image.Width();
  }
  // The links follow the label on the links row's line; a link that would
  // leave the panel starts a line of its own under the label.
  int x = labelRight + kLinkGap, y = linksRow.y;
  for (CButtonST* link : {&policyNormal_, &policyChild_, &policyServer_}) {
    CRect size;
    link->GetWindowRect(&size);
    if (x + size.Width() > kPanelRight && x > labelRow.x) {
      x = labelRow.x;
      y += size.Height() + kLinkGap;
    }
    PlaceAt(*link, x, y);
    x += size.Width() + kLinkGap;
  }
}

void CLauncherLayer::ShowNotice(const std::wstring& text) {
  notice_.SetWindowText(L"");
  notice_.SetWindowText(text.c_str());
  notice_.ShowWindow(SW_SHOW);
  SetTimer(kNoticeTimer, kNoticeShownMs);
}

void CLauncherLayer::ShowGenericFailure() {
  if (!replyOk_) ShowNotice(TextOf(kTextNetworkFailure));
}
