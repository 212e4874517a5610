// The gallery's lists and tree: a panel of CSkinListBox, CSkinListCtrl with
// its CSkinHeaderCtrl, and CSkinTreeCtrl, each showing its states at once
// (plain, hover, selected, checked, expanded, disabled) with Chinese and
// English texts. Both gallery windows build it: the skin gallery captures
// its controls into tiles, the Veneer.dll window keeps them live.
#pragma once
#include <functional>
#include <string>
#include "framework/framework.h"
#include "skin/skin_list_box.h"
#include "skin/skin_list_ctrl.h"
#include "skin/skin_tree_ctrl.h"

namespace gallery {

struct ListImageFiles {
  std::wstring frame, rowHover, rowSelect, checkOn, checkOff, headBack, headPress, headGrid, treeButton;
  std::wstring iconA, iconB;
};

// Writes the panel's PNG files into `folder` (created when missing).
ListImageFiles WriteListImageFiles(const std::wstring& folder);

class ListPanel {
 public:
  static constexpr int kWidth = 390, kHeight = 730;

  // Builds the controls in `parent` with their top-left corner at `origin`.
  ListPanel(CWnd* parent, CPoint origin, HFONT font, const ListImageFiles& files);
  ~ListPanel();
  ListPanel(const ListPanel&) = delete;
  ListPanel& operator=(const ListPanel&) = delete;

  // Puts the real cursor on the tree's hovered item and lets the tree see
  // it; the cursor goes back to `rest` with Unhover.
  void HoverTreeItem();
  void Unhover(POINT rest);
  // Every control of the panel, in drawing order.
  void ForEachControl(const std::function<void(CWnd&)>& visit);

  // The section titles and state labels, drawn by the parent.
  static void DrawLabels(CDC* dc, CPoint origin, HFONT font, HFONT titleFont, COLORREF ink);

 private:
  CSkinListBox box_, multiBox_;
  CSkinListCtrl list_;
  CSkinTreeCtrl tree_, disabledTree_;
  HTREEITEM hoverItem_ = nullptr;
};

}  // namespace gallery
