/*
 * Paints the PNG skins for list boxes, a report list with header, and tree controls, and builds a
 * ListPanel of five controls at fixed offsets from an origin. WriteListImageFiles fills a
 * ListImageFiles that the constructor then uses, so the files must be written first. The
 * constructor puts most controls into their display states with synthetic messages. The tree's
 * hover state instead needs the real cursor, so HoverTreeItem places the cursor and Unhover
 * returns it. ForEachControl walks the five controls in a fixed order, and the destructor uses it
 * to destroy any control that has a window.
 */
#include "tools/skin-gallery/gallery_list_panel.h"
#include "tools/skin-gallery/gallery_images.h"
#include "skin/gdiplus_include.h"

namespace gallery {

namespace {
using Gdiplus::Color;

const int kBoxY = 34, kListY = 250, kTreeY = 514;
const COLORREF kListInk = RGB(30, 40, 60);

void Gradient(Gdiplus::Graphics& g, int w, int h, Color top, Color bottom) {
  // The brush's endpoints lie one pixel outside the filled rows. This keeps the tiling of the
  // gradient brush from bleeding the opposite colour into the first or last row.
  Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, -1), Gdiplus::Point(0, h + 1), top, bottom);
  g.FillRectangle(&fill, 0, 0, w, h);
}

void Frame(Gdiplus::Graphics& g, int w, int h, Color colour) {
  Gdiplus::Pen pen(colour, 1.0f);
  // A GDI+ pen rectangle covers width + 1 pixels, so w - 1 and h - 1 keep the 1 px frame inside a
  // w x h image.
  g.DrawRectangle(&pen, 0, 0, w - 1, h - 1);
}

void CheckBox(Gdiplus::Graphics& g, int size, bool tick) {
  Gdiplus::SolidBrush white(Color(255, 255, 255, 255));
  // The fill stops one pixel short on each side; the frame drawn next covers the last row and
  // column.
  g.FillRectangle(&white, 0, 0, size - 1, size - 1);
  Frame(g, size, size, Color(255, 90, 110, 150));
  if (tick) {
    Gdiplus::Pen mark(Color(255, 20, 130, 50), 2.0f);
    // The tick has two strokes. For size 13 they run from (3, 6) to (5, 9), then up to (10, 3).
    g.DrawLine(&mark, 3, size / 2, size / 2 - 1, size - 4);
    g.DrawLine(&mark, size / 2 - 1, size - 4, size - 3, 3);
  }
}

// A 9 x 9 box with a plus (collapsed) or a minus (expanded) at horizontal offset x.
void TreeButton(Gdiplus::Graphics& g, int x, bool expanded) {
  Gdiplus::SolidBrush white(Color(255, 255, 255, 255));
  // An 8 x 8 fill with an 8 x 8 frame covers 9 x 9 pixels, so two buttons fit side by side in the
  // 18 x 9 image. The horizontal bar always draws, and the vertical bar is added only when
  // collapsed, which turns the minus into a plus.
  g.FillRectangle(&white, x, 0, 8, 8);
  Gdiplus::Pen frame(Color(255, 90, 110, 150), 1.0f);
  g.DrawRectangle(&frame, x, 0, 8, 8);
  Gdiplus::Pen mark(Color(255, 30, 60, 120), 1.0f);
  g.DrawLine(&mark, x + 2, 4, x + 6, 4);
  if (!expanded) g.DrawLine(&mark, x + 4, 2, x + 4, 6);
}

void Icon(Gdiplus::Graphics& g, Color colour) {
  Gdiplus::SolidBrush fill(colour);
  g.FillEllipse(&fill, 1, 1, 12, 12);
  Gdiplus::SolidBrush shine(Color(160, 255, 255, 255));
  g.FillEllipse(&shine, 4, 3, 4, 4);
}
}  // namespace

ListImageFiles WriteListImageFiles(const std::wstring& folder) {
  ::CreateDirectoryW(folder.c_str(), nullptr);
  ListImageFiles files;
  files.frame = Write(folder, L"list_frame.png", 16, 16, [](Gdiplus::Graphics& g) {
    Gradient(g, 16, 16, Color(255, 120, 150, 200), Color(255, 70, 100, 160));
  });
  files.rowHover = Write(folder, L"row_hover.png", 16, 16, [](Gdiplus::Graphics& g) {
    Gradient(g, 16, 16, Color(255, 232, 242, 255), Color(255, 206, 226, 252));
    Frame(g, 16, 16, Color(255, 150, 190, 240));
  });
  files.rowSelect = Write(folder, L"row_select.png", 16, 16, [](Gdiplus::Graphics& g) {
    Gradient(g, 16, 16, Color(255, 70, 130, 210), Color(255, 30, 90, 170));
  });
  files.checkOn = Write(folder, L"list_check_on.png", 13, 13, [](Gdiplus::Graphics& g) { CheckBox(g, 13, true); });
  files.checkOff = Write(folder, L"list_check_off.png", 13, 13, [](Gdiplus::Graphics& g) { CheckBox(g, 13, false); });
  files.headBack = Write(folder, L"head_back.png", 16, 28, [](Gdiplus::Graphics& g) {
    Gradient(g, 16, 28, Color(255, 250, 252, 255), Color(255, 214, 224, 240));
  });
  files.headPress = Write(folder, L"head_press.png", 16, 28, [](Gdiplus::Graphics& g) {
    Gradient(g, 16, 28, Color(255, 190, 210, 240), Color(255, 160, 186, 230));
  });
  files.headGrid = Write(folder, L"head_grid.png", 2, 16, [](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush dark(Color(255, 160, 176, 200)), light(Color(255, 255, 255, 255));
    g.FillRectangle(&dark, 0, 0, 1, 16);
    g.FillRectangle(&light, 1, 0, 1, 16);
  });
  // One strip holds both tree buttons: collapsed in pixels 0 to 8, expanded in 9 to 17.
  files.treeButton = Write(folder, L"tree_button.png", 18, 9, [](Gdiplus::Graphics& g) {
    TreeButton(g, 0, false);
    TreeButton(g, 9, true);
  });
  files.iconA =
      Write(folder, L"list_icon_a.png", 14, 14, [](Gdiplus::Graphics& g) { Icon(g, Color(255, 230, 140, 30)); });
  files.iconB =
      Write(folder, L"list_icon_b.png", 14, 14, [](Gdiplus::Graphics& g) { Icon(g, Color(255, 40, 160, 90)); });
  return files;
}

ListPanel::ListPanel(CWnd* parent, CPoint origin, HFONT font, const ListImageFiles& files) {
  RECT rowMargins = {3, 3, 3, 3};
  // List boxes: a single-selection one with a frame, a multiple-selection one.
  const DWORD boxStyle = WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY;
  // The single-selection box is 185 px wide. The multiple-selection box starts at x = 200 and
  // reaches kWidth (390), so it is 190 px wide. Both are 150 px tall.
  box_.Create(boxStyle, CRect(origin.x, origin.y + kBoxY, origin.x + 185, origin.y + kBoxY + 150), parent, 2601);
  multiBox_.Create(boxStyle | LBS_EXTENDEDSEL,
                   CRect(origin.x + 200, origin.y + kBoxY, origin.x + kWidth, origin.y + kBoxY + 150), parent, 2602);
  for (CSkinListBox* box : {&box_, &multiBox_}) {
    box->SetCtrlFont(font);
    box->SetNormalText(kListInk);
    box->SetBackNormalImage(files.frame.c_str());
    box->SetHovenImage(files.rowHover.c_str(), &rowMargins);
    box->SetSelectImage(files.rowSelect.c_str(), &rowMargins);
    box->SetItemHeight(-1, 24);
    for (const wchar_t* text :
         {L"普通 Normal", L"悬停 Hover", L"选中 Selected", L"星辰旅人 Traveller", L"English item"})
      box->AddString(text);
    // SWP_FRAMECHANGED makes Windows recalculate the non-client frame after the box is skinned,
    // without moving or resizing it.
    box->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  box_.SetCurSel(2);
  multiBox_.SetSel(2);
  multiBox_.SetSel(3);
  // Item 1 of each box is hovered by a synthetic mouse move inside its rectangle, next to the
  // selections on item 2 (and 3).
  for (CSkinListBox* box : {&box_, &multiBox_}) {
    CRect hover;
    box->GetItemRect(1, &hover);
    box->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(hover.left + 10, hover.top + 5));
  }

  // The report list with its header: checks, item images, hover, selection, a pressed column.
  list_.Create(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_VISIBLE | WS_BORDER,
               CRect(origin.x, origin.y + kListY, origin.x + kWidth, origin.y + kListY + 200), parent, 2603);
  list_.SetCtrlFont(font);
  list_.SetNormalText(kListInk);
  list_.GetSkinHeader().SetCtrlFont(font);
  list_.GetSkinHeader().SetNormalText(kListInk);
  list_.InsertColumn(0, L"名称 Name", LVCFMT_LEFT, 170);
  list_.InsertColumn(1, L"大小 Size", LVCFMT_LEFT, 90);
  list_.InsertColumn(2, L"状态 State", LVCFMT_LEFT, 120);
  const wchar_t* rows[5][3] = {{L"补丁 patch_1.zip", L"12.4 MB", L"已选 Checked"},
                               {L"资源 resources.7z", L"380 MB", L"悬停 Hover"},
                               {L"配置 config.ini", L"2 KB", L"选中 Selected"},
                               {L"voxapc.exe", L"21 MB", L"未选 Unchecked"},
                               {L"图标 icon.png", L"8 KB", L"普通 Normal"}};
  for (int row = 0; row < 5; ++row) {
    list_.InsertItem(row, rows[row][0]);
    list_.SetItemText(row, 1, rows[row][1]);
    list_.SetItemText(row, 2, rows[row][2]);
  }
  list_.SetHovenImage(files.rowHover.c_str(), &rowMargins);
  list_.SetSelectImage(files.rowSelect.c_str(), &rowMargins);
  list_.SetCheckImage(files.checkOn.c_str(), files.checkOff.c_str());
  list_.InsertImage(0, files.iconA.c_str());
  list_.InsertImage(2, files.iconB.c_str());
  list_.InsertImage(4, files.iconA.c_str());
  list_.SetItemHeight(26);
  // Rows 0 and 2 are checked, row 2 is selected, and row 1 is hovered below, so the first three
  // rows each show a different state.
  list_.SetCheck(0, TRUE);
  list_.SetCheck(2, TRUE);
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  CSkinHeaderCtrl& header = list_.GetSkinHeader();
  RECT headMargins = {2, 2, 2, 2};
  header.SetBackImage(files.headBack.c_str(), &headMargins);
  header.SetPressImage(files.headPress.c_str(), &headMargins);
  header.SetGridImage(files.headGrid.c_str());
  header.SetLockCount(1);
  CRect hovered;
  list_.GetItemRect(1, &hovered, LVIR_BOUNDS);
  list_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(hovered.right - 20, hovered.CenterPoint().y));
  CRect pressed;
  header.GetItemRect(1, &pressed);
  // A synthetic press on header item 1 gives it the pressed look. The mouse capture is released
  // right after, in case the header took it on the press.
  header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pressed.CenterPoint().x, pressed.CenterPoint().y));
  ::ReleaseCapture();

  // Trees: expanded and collapsed branches, a selected and a hovered item; a disabled copy.
  for (CSkinTreeCtrl* tree : {&tree_, &disabledTree_}) {
    // The same setup runs for both trees. The second tree is moved 200 px right and gets ID 2605.
    const int left = tree == &tree_ ? origin.x : origin.x + 200;
    tree->Create(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_VISIBLE | WS_BORDER,
                 CRect(left, origin.y + kTreeY, left + 190, origin.y + kTreeY + 190), parent,
                 tree == &tree_ ? 2604 : 2605);
    tree->SetCtrlFont(font);
    tree->SetNormalText(kListInk);
    tree->SetButtonImage(files.treeButton.c_str());
    tree->SetHovenImage(files.rowHover.c_str(), &rowMargins);
    tree->SetPressImage(files.rowSelect.c_str(), &rowMargins);
    tree->SendMessage(TVM_SETITEMHEIGHT, 24);
    HTREEITEM world = tree->InsertItem(L"世界 World");
    HTREEITEM north = tree->InsertItem(L"北境 North", world);
    HTREEITEM town = tree->InsertItem(L"城镇 Town", north);
    tree->InsertItem(L"港口 Harbour", north);
    HTREEITEM south = tree->InsertItem(L"南方 South", world);
    tree->InsertItem(L"沙漠 Desert", south);
    HTREEITEM sea = tree->InsertItem(L"海洋 Ocean");
    tree->InsertImage(town, files.iconA.c_str());
    tree->InsertImage(sea, files.iconB.c_str());
    tree->Expand(world, TVE_EXPAND);
    tree->Expand(north, TVE_EXPAND);
    tree->SelectItem(town);
    // Only the enabled tree records its hover target. The disabled copy is given its colour and
    // disabled after the loop.
    if (tree == &tree_) hoverItem_ = south;
  }
  disabledTree_.SetDisableText(RGB(150, 156, 168));
  disabledTree_.EnableWindow(FALSE);
}

ListPanel::~ListPanel() {
  ForEachControl([](CWnd& control) {
    // Windows that were never created or are already gone are skipped.
    if (control.m_hWnd != nullptr) control.DestroyWindow();
  });
}

void ListPanel::HoverTreeItem() {
  CRect text;
  // Returns without doing anything when no item was recorded or the item has no visible text
  // rectangle (GetItemRect with TRUE measures the text only).
  if (hoverItem_ == nullptr || !tree_.GetItemRect(hoverItem_, &text, TRUE)) return;
  POINT at = text.CenterPoint();
  tree_.ClientToScreen(&at);
  ::SetCursorPos(at.x, at.y);
  // After the real cursor is moved, a WM_SETCURSOR like the one the system sends for a mouse move
  // over the client area is fed to the tree. UpdateWindow then paints the result at once.
  tree_.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(tree_.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  tree_.UpdateWindow();
}

void ListPanel::Unhover(POINT rest) { ::SetCursorPos(rest.x, rest.y); }

void ListPanel::ForEachControl(const std::function<void(CWnd&)>& visit) {
  for (CWnd* control : {static_cast<CWnd*>(&box_), static_cast<CWnd*>(&multiBox_), static_cast<CWnd*>(&list_),
                        static_cast<CWnd*>(&tree_), static_cast<CWnd*>(&disabledTree_)})
    visit(*control);
}

// Coordinates are relative to `origin`. Titles sit 34 px above each section, and state labels sit
// 4 px below each control (150, 200 and 190 px tall).
void ListPanel::DrawLabels(CDC* dc, CPoint origin, HFONT font, HFONT titleFont, COLORREF ink) {
  auto label = [&](const wchar_t* text, int x, int y, HFONT which) {
    HGDIOBJ old = dc->SelectObject(which);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(ink);
    dc->TextOut(origin.x + x, origin.y + y, text);
    dc->SelectObject(old);
  };
  label(L"CSkinListBox 列表框", 0, 0, titleFont);
  label(L"单选 Single", 0, kBoxY + 154, font);
  label(L"多选 Multiple", 200, kBoxY + 154, font);
  label(L"CSkinListCtrl · CSkinHeaderCtrl 列表控件", 0, kListY - 34, titleFont);
  label(L"表头按下 Pressed column · 第一列锁定 locked", 0, kListY + 204, font);
  label(L"CSkinTreeCtrl 树控件", 0, kTreeY - 34, titleFont);
  label(L"展开·选中·悬停 Expanded", 0, kTreeY + 194, font);
  label(L"禁用 Disabled", 200, kTreeY + 194, font);
}

}  // namespace gallery
