// The gallery's second window: a program that uses Veneer.dll as any
// outside program would, linking the library and building its window only
// from the library's exported classes (buttons, edit, combo box, lists and
// tree), each set to a state worth seeing.
//   veneer-gallery.exe [--screenshot <file.png>]
// With --screenshot it saves its window as PNG and exits (0 on success).
#include <memory>
#include <string>
#include "framework/framework.h"
#include <shellapi.h>
#include "gallery_list_panel.h"
#include "handles/win_handles.h"
#include "skin/render_manager.h"
#include "skin/skin_button.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_edit.h"
#include "window_shot.h"

namespace {

const int kClientW = 440, kClientH = 900;
const CPoint kPanelAt(24, 150);
const UINT WM_SHOW_READY = WM_APP + 1;

class CVeneerWindow : public CWnd {
public:
    explicit CVeneerWindow(std::wstring screenshot) : m_screenshot(std::move(screenshot)) {}

    BOOL CreateWindowNow() {
        CRect rect(60, 30, 60 + kClientW, 30 + kClientH);
        ::AdjustWindowRectEx(&rect, kStyle, FALSE, 0);
        return CreateEx(0, nullptr, L"Veneer.dll 导出类 · Exported classes", kStyle, rect, nullptr, 0);
    }
    int m_result = 0;

protected:
    static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE | WS_CLIPCHILDREN;

    int OnCreate(LPCREATESTRUCTW cs) {
        const int result = CWnd::OnCreate(cs);
        CRenderManager* manager = CRenderManager::GetInstance();
        manager->AddFont(L"WenQuanYi Micro Hei", 14, false, false, false, 1);
        m_font = manager->GetEndFont();
        manager->AddFont(L"WenQuanYi Micro Hei", 18, true, false, false, 1);
        m_titleFont = manager->GetEndFont();
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_files = gallery::WriteListImageFiles(std::wstring(temp) + L"tessaria-veneer-window");

        RECT margins = {3, 3, 3, 3};
        m_ok.Create(L"确定 OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(24, 64, 134, 94), this, 1);
        m_cancel.Create(L"取消 Cancel", WS_VISIBLE | BS_PUSHBUTTON, CRect(144, 64, 254, 94), this, 2);
        for (CSkinButton* button : {&m_ok, &m_cancel}) {
            button->SetFont(m_font);
            button->SetBackImage(m_files.rowHover.c_str(), m_files.rowSelect.c_str(), m_files.headPress.c_str(),
                                 nullptr, &margins);
        }
        m_cancel.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // shown hovered
        m_edit.Create(0, CRect(24, 106, 200, 132), this, 3);
        m_edit.SetFont(m_font);
        m_edit.SetBackNormalImage(m_files.frame.c_str(), &margins);
        m_edit.SetBackGroundColor(RGB(255, 255, 255));
        m_edit.SetDefaultText(L"请输入账号 Account");
        m_edit.SetDefaultTextMode(1);
        m_combo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE, CRect(214, 106, 414, 260), this, 4);
        m_combo.SetFont(m_font);
        m_combo.SetBgNormalPic(m_files.headBack.c_str(), &margins);
        m_combo.SetArrowNormalPic(m_files.treeButton.c_str());
        m_combo.AddString(L"简体中文");
        m_combo.AddString(L"English");
        m_combo.SetCurSel(0);
        m_panel = std::make_unique<gallery::ListPanel>(this, kPanelAt, m_font, m_files);
        PostMessage(WM_SHOW_READY);
        return result;
    }

    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(234, 241, 249));
        CRenderManager::GetInstance()->DrawGradient(dc.GetSafeHdc(), CRect(0, 0, client.Width(), 50), 0xFF2A5CAA,
                                                    0xFF5FA8E8, false, 64);
        HGDIOBJ old = dc.SelectObject(m_titleFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(16, 14, L"Veneer.dll · 外部程序 An outside program");
        dc.SelectObject(old);
        gallery::ListPanel::DrawLabels(&dc, kPanelAt, m_font, m_titleFont, RGB(40, 50, 70));
    }

    LRESULT OnShowReady(WPARAM, LPARAM) {
        if (m_screenshot.empty()) return 0;
        m_panel->HoverTreeItem();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        m_result = gallery::SaveClientAreaAsPng(m_hWnd, m_screenshot) ? 0 : 1;
        m_panel->Unhover(POINT{0, 0});
        DestroyWindow();
        return 0;
    }

    void OnDestroy() {
        m_panel.reset();
        CWnd::OnDestroy();
        ::PostQuitMessage(0);
    }

    DECLARE_MESSAGE_MAP()

private:
    std::wstring m_screenshot;
    HFONT m_font = nullptr;
    HFONT m_titleFont = nullptr;
    gallery::ListImageFiles m_files;
    CSkinButton m_ok, m_cancel;
    CSkinEdit m_edit;
    CSkinComboBox m_combo;
    std::unique_ptr<gallery::ListPanel> m_panel;
};

BEGIN_MESSAGE_MAP(CVeneerWindow, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SHOW_READY, OnShowReady)
END_MESSAGE_MAP()

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::wstring screenshot;
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    for (int i = 1; argv != nullptr && i + 1 < argc; ++i)
        if (std::wstring(argv[i]) == L"--screenshot") screenshot = argv[i + 1];
    ::LocalFree(argv);
    AfxInitCommonControls();
    // Beside the GUI tests, the screenshot takes their screen lock.
    std::unique_ptr<NamedMutexLock> screenLock;
    if (!screenshot.empty()) screenLock = std::make_unique<NamedMutexLock>(L"Tessaria.TestScreen", 120000);
    CVeneerWindow window(screenshot);
    if (!window.CreateWindowNow()) return 2;
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    CWnd::DeleteTempMap();
    return window.m_result;
}
