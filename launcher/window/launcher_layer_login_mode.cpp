// The sign-in page's layout in its two modes, and the notice line.
#include "dialogs/ui_texts.h"
#include "handles/win_handles.h"
#include "window/launcher_layer.h"
#include "window/login_layout.h"

namespace {

const int kLanguageVietnamese = 10;
const UINT_PTR kNoticeTimer = 1;
const UINT kNoticeShownMs = 1000;
const int kLinkGap = 2;     // between the second label and each agreement link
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
    LayoutRect modeSwitch = LoginLayout(m_mode, kRowModeSwitch);
    if (m_mode == 1) {
        m_question.ShowWindow(SW_HIDE);
        m_answer.ShowWindow(SW_HIDE);
        Place(m_password, LoginLayout(m_mode, kRowLast));
        m_password.SetDefaultText(TextOf(kTextPasswordHint).c_str());
        m_password.SetPasswordChar(L'*');
        m_password.ShowWindow(SW_SHOW);
        m_password.SetFocus();
        modeSwitch.y += 2;
        modeSwitch.height += 2;
        if (language == kLanguageVietnamese) modeSwitch.width += 10;
        Place(m_toQuestion, modeSwitch);
        m_toQuestion.ShowWindow(SW_SHOW);
        m_toPassword.ShowWindow(SW_HIDE);
    } else {
        PlaceCombo(m_question, LoginLayout(m_mode, kRowQuestion));
        m_question.ShowWindow(SW_SHOW);
        m_password.ShowWindow(SW_HIDE);
        Place(m_answer, LoginLayout(m_mode, kRowLast));
        m_answer.SetDefaultText(TextOf(kTextAnswerHint).c_str());
        m_answer.ShowWindow(SW_SHOW);
        m_answer.SetFocus();
        if (language == kLanguageVietnamese) modeSwitch.x -= 15;
        Place(m_toPassword, modeSwitch);
        m_toPassword.ShowWindow(SW_SHOW);
        m_toQuestion.ShowWindow(SW_HIDE);
    }

    const LayoutRect account = LoginLayout(m_mode, kRowAccount);
    PlaceCombo(m_account, account);
    m_account.SetFocus();
    Place(m_remember, LoginLayout(m_mode, kRowFirstCheck));
    Place(m_agree, LoginLayout(m_mode, kRowSecondCheck));
    // (Not read from the edits' visibility: the window is still hidden when
    // it first lays itself out.)
    Place(m_labelsAsText ? static_cast<CWnd&>(m_rememberText) : static_cast<CWnd&>(m_labelMember),
          LoginLayout(m_mode, kRowFirstLabel));
    PlaceAgreementRow(LoginLayout(m_mode, kRowSecondLabel), LoginLayout(m_mode, kRowAgreementLinks));
    m_notice.MoveWindow(account.x, account.y - 26, account.width, 22, FALSE);
    Place(m_signIn, LoginLayout(m_mode, kRowSignIn));
    Place(m_register, LoginLayout(m_mode, kRowRegister));

    // Labels beside the rows, kept hidden.
    const LayoutRect last = LoginLayout(m_mode, kRowLast);
    m_label1050.MoveWindow(account.x - 100, account.y, 90, account.height, FALSE);
    m_label1052.MoveWindow(last.x - 100, last.y, 90, last.height, FALSE);
    m_label1052.SetWindowText(TextOf(kTextSigningIn).c_str());
    m_label1053.MoveWindow(last.x - 100, last.y + last.height, 90, last.height, FALSE);
    m_label1053.SetWindowText(TextOf(kTextQuestionLabel).c_str());
    for (CWnd* label : {static_cast<CWnd*>(&m_label1050), static_cast<CWnd*>(&m_label1052),
                        static_cast<CWnd*>(&m_label1053)})
        label->ShowWindow(SW_HIDE);

    if (reload) {
        m_account.ResetContent();
        m_accounts = GetLayerServices().savedAccounts();
        for (const std::wstring& name : m_accounts) m_account.AddString(name.c_str());
    }
    m_account.SetCurSel(0);
    for (CCentredEdit* edit : {&m_password, &m_answer, &m_notice}) edit->CentreText();
    const RECT changed = {629, 163, 906, 528};
    InvalidateRect(&changed, TRUE);
}

void CLauncherLayer::PlaceAgreementRow(const LayoutRect& labelRow, const LayoutRect& linksRow) {
    int labelRight = labelRow.x + labelRow.width;
    if (m_labelsAsText) {
        // The text label is as wide as its text, plus a little room.
        CClientDC dc(&m_agreeText);
        SelectedObject font(dc, m_agreeText.GetFont());
        const int width = dc.GetTextExtent(m_agreeText.GetWindowText()).cx + 6;
        m_agreeText.MoveWindow(labelRow.x, labelRow.y, width, labelRow.height, FALSE);
        labelRight = labelRow.x + width;
    } else {
        PlaceAt(m_labelRead, labelRow.x, labelRow.y);
        CRect image;
        m_labelRead.GetWindowRect(&image);
        labelRight = labelRow.x + image.Width();
    }
    // The links follow the label on the links row's line; a link that would
    // leave the panel starts a line of its own under the label.
    int x = labelRight + kLinkGap, y = linksRow.y;
    for (CButtonST* link : {&m_policyNormal, &m_policyChild, &m_policyServer}) {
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
    m_notice.SetWindowText(L"");
    m_notice.SetWindowText(text.c_str());
    m_notice.ShowWindow(SW_SHOW);
    SetTimer(kNoticeTimer, kNoticeShownMs);
}

void CLauncherLayer::ShowGenericFailure() {
    if (!m_replyOk) ShowNotice(TextOf(kTextNetworkFailure));
}
