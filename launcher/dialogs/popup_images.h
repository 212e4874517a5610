// Image files of the pop-up frames and their buttons (the login window shares
// the close button), relative to the program folder.
#pragma once

namespace popup_images {
constexpr const wchar_t* kBackground = L"./pluginres/bg_popup.png";
constexpr const wchar_t* kCloseHover = L"./pluginres/quit_o.png";
constexpr const wchar_t* kCloseNormal = L"./pluginres/quit_n.png";
constexpr const wchar_t* kClosePressed = L"./pluginres/quit_d.png";
// The confirm button's states, as the skin's image manager resolves them
// (under the program's folder first).
constexpr const wchar_t* kConfirmNormal = L"/pluginres/btn_login_s.png";
constexpr const wchar_t* kConfirmHover = L"/pluginres/btn_login_h.png";
constexpr const wchar_t* kConfirmPressed = L"/pluginres/btn_login_p.png";
constexpr const wchar_t* kConfirmFocus = L"./pluginres/btn_login_s.png";
}  // namespace popup_images
