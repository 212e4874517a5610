// The gallery window: every control of the skin in each of its states. Each
// state is set on a real control, which is then captured into a tile; the
// background (a CSkinDialog drawing) shows the tiles with their labels.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "tools/skin-gallery/gallery_images.h"
#include "tools/skin-gallery/gallery_menu_images.h"
#include "skin/skin_dialog.h"
#include "skin/skin_tab_ctrl.h"

class CGalleryDialog : public CSkinDialog {
 public:
  // With a screenshot path the gallery saves itself there and closes;
  // DoModal then answers 0 on success.
  explicit CGalleryDialog(std::wstring screenshotPath);
  // Adds a tile of a window shown now (a pop-up menu while it is tracked).
  void TakeWindowShot(HWND hwnd);

 protected:
  BOOL OnInitDialog() override;
  void DrawClientArea(CDC* dc, int cx, int cy) override;
  LRESULT OnBuildTiles(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  struct Tile {
    CRect rect;
    OwnedBitmap bitmap;
  };
  void BuildSkinButtonTiles();
  void BuildImageButtonTiles();
  // Edits and combo boxes (gallery_input_tiles.cpp).
  void BuildEditTiles();
  void BuildComboTiles();
  void BuildDroppedComboTiles();
  void DrawInputLabels(CDC* dc, int cx);
  // Menu, progress bars, sliders and tabs (gallery_menu_tiles.cpp).
  void BuildMenuTiles();
  void BuildProgressTiles();
  void BuildSliderTiles();
  void BuildTabTiles();
  void MakeTabs(CSkinTabCtrl& tabs, int y, const wchar_t* const (&texts)[3], bool icons);
  void OnTabArrowClicked(NMHDR*, LRESULT* result);
  void DrawMenuLabels(CDC* dc, int cx);
  void Capture(CWnd& control);
  // The whole window (frame included) of a control or of a pop-up.
  void CaptureWindow(HWND hwnd);
  void DrawLabel(CDC* dc, const wchar_t* text, int x, int y, HFONT font, COLORREF colour);

  std::wstring screenshotPath_;
  gallery::ImageFiles files_;
  gallery::MenuImageFiles menuFiles_;
  CSkinTabCtrl* pressedArrowTabs_ = nullptr;  // copied when its arrow's click arrives
  HFONT font_ = nullptr;
  HFONT titleFont_ = nullptr;
  std::vector<Tile> tiles_;
  std::vector<OwnedBitmap> bitmaps_;  // given to the image buttons (they keep copies)
};
