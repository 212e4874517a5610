// The progress view: the one way from the sign-in page to the engine's
// progress over the background image.
#include <windows.h>
#include "dialogs/layered_window.h"
#include "services/text/system_text_conversion.h"
#include "window/launcher_layer.h"

namespace {
// Delivers the replies while the sign-in page shows; ShowProgressView kills it.
const UINT_PTR kReplyPumpTimer = 2;
// Cap, in UTF-16 units, for both the engine's progress text and the engine-lost text.
const size_t kProgressTextChars = 200;
// Inset of the Close button from the progress view's top right corner, inside
// the background's frame.
const float kCloseInset = 22.0f;
}  // namespace

// Every control of the sign-in page, hidden together when the progress view starts.
std::vector<CWnd*> CLauncherLayer::SignInControls() {
  return {&account_,    &password_,    &remember_,  &agree_,        &question_,    &signIn_,       &register_,
          &answer_,     &labelMember_, &labelRead_, &policyNormal_, &policyChild_, &policyServer_, &label1050_,
          &toQuestion_, &label1052_,   &label1053_, &toPassword_,   &agreeText_,   &rememberText_, &policyOverseas_};
}

// Resizes the parent to the background image and centres it on this window: a 1000-wide window
// with an 800-wide image puts the parent's left edge 100 to the right of this window's left edge.
void CLauncherLayer::ShowProgressView() {
  const float s = scale_;
  CRect window;
  GetWindowRect(&window);
  CWnd* parent = GetParent();
  if (parent != nullptr && parent->GetSafeHwnd() != nullptr && !background_.IsNull()) {
    const int w = background_.width(), h = background_.height();
    parent->SetWindowPos(nullptr, window.left + (window.Width() - w) / 2, window.top + (window.Height() - h) / 2, w, h,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyLayeredImage(parent->GetSafeHwnd(), background_.Handle());
  }
  for (CWnd* control : {static_cast<CWnd*>(&close_), static_cast<CWnd*>(&minimize_), static_cast<CWnd*>(&homePage_),
                        static_cast<CWnd*>(&recharge_), static_cast<CWnd*>(&comingSoon_), static_cast<CWnd*>(&service_),
                        static_cast<CWnd*>(&notice_)})
    control->ShowWindow(SW_HIDE);
  news_.Retire();  // the page keeps running; its calls still arrive

  const bool overseas = GetLayerServices().isOverseas();
  // Bar geometry is scaled, but the status line below is not. Overseas builds get a 495 bar with
  // its text moved 80 left; at scale 1.5 the other bar is 442 wide.
  const int width = static_cast<int>((overseas ? 495.0f : 295.0f) * s);
  progress_.SetTextPlacement(overseas ? -80 : 0, width);
  progress_.MoveWindow(static_cast<int>(230.0f * s), static_cast<int>(135.0f * s), width, static_cast<int>(43.0f * s),
                       FALSE);
  status_.MoveWindow(230, 158, 301, 19, FALSE);
  status_.SetWindowText(L"");
  // SetProgress multiplies its fraction by 1000, so 0.25 shows as 250 of this range.
  progress_.SetRange32(0, 1000);
  progress_.SendMessage(PBM_SETSTEP, 10);
  // SWP_FRAMECHANGED makes the removed edge style take effect at once.
  progress_.ModifyStyleEx(WS_EX_LAYERED | WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
  progress_.ShowWindow(SW_SHOW);
  status_.ShowWindow(SW_SHOW);

  for (CWnd* control : SignInControls()) control->ShowWindow(SW_HIDE);
  inProgressView_ = true;
  // From here the splash dialog's engine timer delivers the replies.
  KillTimer(kReplyPumpTimer);
  Invalidate(TRUE);
}

void CLauncherLayer::SetProgress(float step) { progress_.SetPos(static_cast<int>(step * 1000.0f)); }

void CLauncherLayer::SetProgressText(const char* text) {
  // A null text counts as empty; the text is converted from the ANSI code page before the cut.
  std::wstring wide = AnsiToUtf16(text != nullptr ? text : "");
  if (wide.size() > kProgressTextChars) wide.resize(kProgressTextChars);
  progress_.SetProgressText(wide);
}

// With a view 800 wide, a button 30 wide and scale 1, the Close button goes to x 748, y 22.
void CLauncherLayer::ShowEngineLost(const std::wstring& text) {
  progress_.SetPos(0);
  progress_.SetProgressText(text.size() > kProgressTextChars ? text.substr(0, kProgressTextChars) : text);
  CRect button;
  close_.GetWindowRect(&button);
  // The view is the parent dialog's size (the background's, once shown).
  CRect view;
  CWnd* parent = GetParent();
  if (parent != nullptr && parent->GetSafeHwnd() != nullptr) parent->GetClientRect(&view);
  // Without a parent window, or with an empty client rect, the background's width stands in for
  // the view's.
  const int width = view.IsRectEmpty() ? background_.width() : view.Width();
  close_.SetWindowPos(nullptr, width - button.Width() - static_cast<int>(kCloseInset * scale_),
                      static_cast<int>(kCloseInset * scale_), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  close_.ShowWindow(SW_SHOW);
  Invalidate(TRUE);
}
