// The progress view: the one way from the sign-in page to the engine's
// progress over the background image.
#include <windows.h>
#include "dialogs/layered_window.h"
#include "services/system_text_conversion.h"
#include "window/launcher_layer.h"

namespace {
const UINT_PTR kReplyPumpTimer = 2;
const size_t kProgressTextChars = 200;
}  // namespace

std::vector<CWnd*> CLauncherLayer::SignInControls() {
    return {&m_account,      &m_password,     &m_remember,    &m_agree,        &m_question,     &m_signIn,
            &m_register,     &m_answer,       &m_labelMember, &m_labelRead,    &m_policyNormal, &m_policyChild,
            &m_policyServer, &m_label1050,    &m_toQuestion,  &m_label1052,    &m_label1053,    &m_toPassword,
            &m_agreeText,    &m_rememberText, &m_policyOverseas};
}

void CLauncherLayer::ShowProgressView() {
    const float s = m_scale;
    CRect window;
    GetWindowRect(&window);
    CWnd* parent = GetParent();
    if (parent != nullptr && parent->GetSafeHwnd() != nullptr && !m_background.IsNull()) {
        const int w = m_background.Width(), h = m_background.Height();
        parent->SetWindowPos(nullptr, window.left + (window.Width() - w) / 2, window.top + (window.Height() - h) / 2, w,
                             h, SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyLayeredImage(parent->GetSafeHwnd(), m_background.Handle());
    }
    for (CWnd* control : {static_cast<CWnd*>(&m_close), static_cast<CWnd*>(&m_minimize),
                          static_cast<CWnd*>(&m_homePage), static_cast<CWnd*>(&m_recharge),
                          static_cast<CWnd*>(&m_comingSoon), static_cast<CWnd*>(&m_service),
                          static_cast<CWnd*>(&m_notice)})
        control->ShowWindow(SW_HIDE);
    m_news.Retire();  // the page keeps running; its calls still arrive

    const bool overseas = GetLayerServices().isOverseas();
    const int width = static_cast<int>((overseas ? 495.0f : 295.0f) * s);
    m_progress.SetTextPlacement(overseas ? -80 : 0, width);
    m_progress.MoveWindow(static_cast<int>(230.0f * s), static_cast<int>(135.0f * s), width,
                          static_cast<int>(43.0f * s), FALSE);
    m_status.MoveWindow(230, 158, 301, 19, FALSE);
    m_status.SetWindowText(L"");
    m_progress.SetRange32(0, 1000);
    m_progress.SendMessage(PBM_SETSTEP, 10);
    m_progress.ModifyStyleEx(WS_EX_LAYERED | WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    m_progress.ShowWindow(SW_SHOW);
    m_status.ShowWindow(SW_SHOW);

    for (CWnd* control : SignInControls()) control->ShowWindow(SW_HIDE);
    m_progressView = true;
    // From here the splash dialog's engine timer delivers the replies.
    KillTimer(kReplyPumpTimer);
    Invalidate(TRUE);
}

void CLauncherLayer::SetProgress(float step) { m_progress.SetPos(static_cast<int>(step * 1000.0f)); }

void CLauncherLayer::SetProgressText(const char* text) {
    std::wstring wide = AnsiToUtf16(text != nullptr ? text : "");
    if (wide.size() > kProgressTextChars) wide.resize(kProgressTextChars);
    m_progress.SetProgressText(wide);
}
