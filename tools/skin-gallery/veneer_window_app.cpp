// The gallery's second window: a program that uses Veneer.dll as any
// outside program would, linking the library and building its window only
// from the library's exported classes (buttons, edit, combo box, lists and
// tree, progress bars, sliders and tabs), each set to a state worth seeing.
//   veneer-gallery.exe [--screenshot <file.png>]
// With --screenshot it saves its window as PNG and exits (0 on success).
#include <memory>
#include <string>
#include "framework/framework.h"
#include <shellapi.h>
#include "tools/skin-gallery/gallery_list_panel.h"
#include "tools/skin-gallery/gallery_menu_images.h"
#include "handles/win_handles.h"
#include "skin/render_manager.h"
#include "skin/skin_button.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_edit.h"
#include "skin/skin_progress_ctrl.h"
#include "skin/skin_slider_ctrl.h"
#include "skin/skin_tab_ctrl.h"
#include "tools/skin-gallery/window_shot.h"

namespace {

// CreateWindowNow grows this size by the frame, so the client area is exactly 860 x 900. The
// background bitmap uses the same size.
const int kClientW = 860, kClientH = 900;
const int kRightX = 450;  // the progress bars, sliders and tabs
const COLORREF kBackground = RGB(234, 241, 249);
// Both the list panel and its painted labels use this origin, so the two line up.
const CPoint kPanelAt(24, 150);
// Posted at the end of OnCreate, so it is handled only once the message loop runs, after creation
// has returned.
const UINT WM_SHOW_READY = WM_APP + 1;

class CVeneerWindow : public CWnd {
 public:
  explicit CVeneerWindow(std::wstring screenshot) : screenshot_(std::move(screenshot)) {}

  // AdjustWindowRectEx turns the client rectangle into a window rectangle for kStyle with no menu
  // bar.
  BOOL CreateWindowNow() {
    CRect rect(60, 30, 60 + kClientW, 30 + kClientH);
    ::AdjustWindowRectEx(&rect, kStyle, FALSE, 0);
    return CreateEx(0, nullptr, L"Veneer.dll 导出类 · Exported classes", kStyle, rect, nullptr, 0);
  }
  // The process exit code. It is 0 unless saving the screenshot failed, in which case it is 1.
  int result_ = 0;

 protected:
  static constexpr DWORD kStyle =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE | WS_CLIPCHILDREN;

  // Steps run in order: fonts first, then the image files, then the controls that use both, then
  // the list panel, then the ranges and tabs, and last the ready message.
  int OnCreate(LPCREATESTRUCTW cs) {
    const int result = CWnd::OnCreate(cs);
    CRenderManager* manager = CRenderManager::GetInstance();
    manager->AddFont(L"WenQuanYi Micro Hei", 14, false, false, false, 1);
    // Read right after each AddFont call, before the next font is added.
    font_ = manager->GetEndFont();
    manager->AddFont(L"WenQuanYi Micro Hei", 18, true, false, false, 1);
    titleFont_ = manager->GetEndFont();
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The same temp folder also receives the menu images written in CreateRangesAndTabs.
    files_ = gallery::WriteListImageFiles(std::wstring(temp) + L"tessaria-veneer-window");

    RECT margins = {3, 3, 3, 3};
    ok_.Create(L"确定 OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(24, 64, 134, 94), this, 1);
    cancel_.Create(L"取消 Cancel", WS_VISIBLE | BS_PUSHBUTTON, CRect(144, 64, 254, 94), this, 2);
    // Both buttons get the same images and the same 3 px margins.
    for (CSkinButton* button : {&ok_, &cancel_}) {
      button->SetFont(font_);
      button->SetBackImage(files_.rowHover.c_str(), files_.rowSelect.c_str(), files_.headPress.c_str(), nullptr,
                           &margins);
    }
    // The point (5, 5) lies inside the Cancel button's own client area.
    cancel_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // shown hovered
    edit_.Create(0, CRect(24, 106, 200, 132), this, 3);
    edit_.SetFont(font_);
    edit_.SetBackNormalImage(files_.frame.c_str(), &margins);
    edit_.SetBackGroundColor(RGB(255, 255, 255));
    edit_.SetDefaultText(L"请输入账号 Account");
    edit_.SetDefaultTextMode(1);
    // The 154 px height covers the drop-down list as well as the closed box.
    combo_.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE, CRect(214, 106, 414, 260), this, 4);
    combo_.SetFont(font_);
    combo_.SetBgNormalPic(files_.headBack.c_str(), &margins);
    combo_.SetArrowNormalPic(files_.treeButton.c_str());
    combo_.AddString(L"简体中文");
    combo_.AddString(L"English");
    combo_.SetCurSel(0);
    // Built after files_ is filled, because the panel takes those files.
    panel_ = std::make_unique<gallery::ListPanel>(this, kPanelAt, font_, files_);
    CreateRangesAndTabs(std::wstring(temp) + L"tessaria-veneer-window");
    // WM_CREATE arrives before the window has been shown or painted, so the screenshot waits for
    // this posted message.
    PostMessage(WM_SHOW_READY);
    return result;
  }

  // Two progress bars, a slider in use and a disabled one, and tabs with
  // one selected and one hovered.
  void CreateRangesAndTabs(const std::wstring& folder) {
    // A local copy: its paths are needed only while the controls are being set up.
    const gallery::MenuImageFiles f = gallery::WriteMenuImageFiles(folder);
    // The window's background, for the controls that copy it under themselves.
    backBitmap_ = OwnedBitmap(::CreateCompatibleBitmap(WindowDc(m_hWnd).get(), kClientW, kClientH));
    backDc_ = MemoryDc::CompatibleWith(nullptr);
    backSelected_ = std::make_unique<SelectedObject>(backDc_.get(), backBitmap_.get());
    const CRect whole(0, 0, kClientW, kClientH);
    ::SetBkColor(backDc_.get(), kBackground);
    ::ExtTextOutW(backDc_.get(), 0, 0, ETO_OPAQUE, &whole, nullptr, 0, nullptr);
    // These values are the 60% and 25% that OnPaint writes beside the bars.
    const int values[2] = {60, 25};
    for (int i = 0; i < 2; ++i) {
      CSkinProgressCtrl& bar = bars_[i];
      bar.Create(WS_VISIBLE, CRect(kRightX, 100 + 30 * i, kRightX + 340, 114 + 30 * i), this, 20 + i);
      bar.SetParentBack(backDc_.get());
      bar.SetBackImage(f.progressBack.c_str());
      bar.SetStepImage(f.progressStep.c_str());
      bar.SetRange32(0, 100);
      bar.SetPos(values[i]);
    }
    RECT traceMargins = {3, 0, 3, 0};
    for (int i = 0; i < 2; ++i) {
      CSkinSliderCtrl& slider = sliders_[i];
      // Slider 0 sits at 70 and stays enabled. Slider 1 sits at 40 and is disabled just below.
      slider.Create(WS_VISIBLE | TBS_HORZ, CRect(kRightX, 200 + 34 * i, kRightX + 340, 220 + 34 * i), this, 30 + i);
      slider.SetParentBack(backDc_.get());
      slider.SetBackImage(f.sliderBack.c_str(), false);
      slider.SetDisImage(f.sliderDisabled.c_str());
      slider.SetTraceImage(f.sliderTrace.c_str(), &traceMargins);
      slider.SetButtonImage(f.sliderButton.c_str());
      slider.SetRange(0, 100);
      slider.SetPos(i == 0 ? 70 : 40);
    }
    sliders_[1].EnableWindow(FALSE);
    tabs_.Create(WS_VISIBLE, CRect(kRightX, 310, kRightX + 380, 344), this, 40);
    tabs_.SetParentBack(backDc_.get());
    RECT backMargins = {2, 2, 2, 4};
    RECT faceMargins = {6, 6, 6, 2};
    tabs_.SetBackImage(f.tabBack.c_str(), &backMargins);
    tabs_.SetItemsImage(f.tabNormal.c_str(), f.tabHover.c_str(), f.tabSelected.c_str(), &faceMargins);
    tabs_.SetCtrlFont(font_);
    tabs_.SetNormalText(RGB(40, 50, 70));
    const wchar_t* const texts[3] = {L"首页 Home", L"设置 Settings", L"下载 Download"};
    for (int i = 0; i < 3; ++i) {
      tabs_.AddItem(i);
      tabs_.SetItemText(i, texts[i]);
      tabs_.SetItemIconImage(i, f.tabIcon.c_str(), f.tabIconSelected.c_str());
      tabs_.SetItemPadding(i, 2);
    }
    // No arrow size is passed, since no tab here has the arrow style.
    tabs_.SetItemSize(CSize(116, 28));
    tabs_.SetLeftTop(6, 6);
    // Tab 0 is selected, and tab 1 is hovered by a mouse move 5 px inside it. Tab 2 stays normal,
    // in the order the caption below the strip names them.
    tabs_.SetCurSel(0);
    const CRect second = tabs_.GetItemRectangle(1);
    tabs_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(second.left + 5, second.top + 5));
  }

  void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBackground);
    CRenderManager::GetInstance()->DrawGradient(dc.GetSafeHdc(), CRect(0, 0, client.Width(), 50), 0xFF2A5CAA,
                                                0xFF5FA8E8, false, 64);
    // The previous font is put back after each run of text.
    HGDIOBJ old = dc.SelectObject(titleFont_);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(16, 14, L"Veneer.dll · 外部程序 An outside program");
    dc.SelectObject(old);
    gallery::ListPanel::DrawLabels(&dc, kPanelAt, font_, titleFont_, RGB(40, 50, 70));
    old = dc.SelectObject(titleFont_);
    dc.SetTextColor(RGB(40, 50, 70));
    dc.TextOut(kRightX, 66, L"CSkinProgressCtrl 进度条");
    dc.TextOut(kRightX, 166, L"CSkinSliderCtrl 滑块");
    dc.TextOut(kRightX, 276, L"CSkinTabCtrl 标签页");
    dc.SelectObject(font_);
    dc.TextOut(kRightX + 350, 98, L"60%");
    dc.TextOut(kRightX + 350, 128, L"25%");
    dc.TextOut(kRightX, 352, L"选中 Selected · 悬停 Hover · 普通 Normal");
    dc.SelectObject(old);
  }

  // Does nothing without --screenshot. Otherwise it hovers a tree item and forces an immediate
  // full redraw, children included, so the copy sees current pixels. It then saves, unhovers and
  // destroys the window, and OnDestroy ends the message loop.
  LRESULT OnShowReady(WPARAM, LPARAM) {
    if (screenshot_.empty()) return 0;
    panel_->HoverTreeItem();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    result_ = gallery::SaveClientAreaAsPng(m_hWnd, screenshot_) ? 0 : 1;
    panel_->Unhover(POINT{0, 0});
    DestroyWindow();
    return 0;
  }

  void OnDestroy() {
    // The panel is released while the window still exists, before CWnd::OnDestroy.
    panel_.reset();
    CWnd::OnDestroy();
    ::PostQuitMessage(0);
  }

  DECLARE_MESSAGE_MAP()

 private:
  std::wstring screenshot_;
  HFONT font_ = nullptr;
  HFONT titleFont_ = nullptr;
  gallery::ListImageFiles files_;
  CSkinButton ok_, cancel_;
  CSkinEdit edit_;
  CSkinComboBox combo_;
  std::unique_ptr<gallery::ListPanel> panel_;
  OwnedBitmap backBitmap_;
  MemoryDc backDc_;
  std::unique_ptr<SelectedObject> backSelected_;  // goes before the DC and the bitmap
  CSkinProgressCtrl bars_[2];
  CSkinSliderCtrl sliders_[2];
  CSkinTabCtrl tabs_;
};

BEGIN_MESSAGE_MAP(CVeneerWindow, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SHOW_READY, OnShowReady)
END_MESSAGE_MAP()

}  // namespace

// A --screenshot flag without a following path is ignored, because the loop needs i + 1 < argc.
// The screen lock is taken, waiting up to 120000 ms, only when a screenshot is wanted.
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
    // GetMessageW returns 0 for WM_QUIT and -1 on error, and both end the loop.
    if (got == 0 || got == -1) break;
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  CWnd::DeleteTempMap();
  // Set by OnShowReady, and still 0 when no screenshot was asked for.
  return window.result_;
}
