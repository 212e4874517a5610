// CPopupBoxDlg: the base of the boxes the notice frame hosts (the notice box,
// the verification dialog). The box lies exactly over the frame, is
// colour-keyed, and copies only the frame image's opaque pixels as its own
// background, so its texts and controls sit on the real image while the soft
// edges keep the frame's alpha. It carries the close button at the image's
// corner and the title band's text.
#pragma once
#include <string>
#include "dialogs/launcher_palette.h"
#include "skin/buttonst/button_st.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

class CPopupBoxDlg : public CSkinDialog {
 public:
  // Where the box lets the frame's image show through.
  static constexpr COLORREF kSeeThrough = palette::kColourKey;
  static constexpr COLORREF kTitleColour = palette::kButtonText;
  // The confirming button's top edge (below the image's divider).
  static constexpr int kConfirmTop = 211;

 protected:
  CPopupBoxDlg(UINT templateId, CWnd* parent) : CSkinDialog(templateId, parent) {}

  // Places the box over its parent (the frame) or centres it, and takes
  // the frame image's opaque pixels as its background.
  void PrepareBackdrop();
  // The close button's three images at the image's top-right corner.
  void SetUpCloseButton(CButtonST& close);
  // The title centred in the title band, in the window font.
  void SetUpTitle(CStatic& title, const std::wstring& text);
  // The confirming button below the divider: the confirm images, the
  // text in a large font (smaller for Russian).
  void SetUpConfirmButton(CSkinButton& button, const std::wstring& text);
  // From here the see-through colour shows what lies below.
  void MakeSeeThrough();

  void DrawClientArea(CDC* dc, int cx, int cy) override;
  // The title on the image (transparent, in the title colour).
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

  DECLARE_MESSAGE_MAP()

 private:
  void PlaceOverParent();
  void MakeBackdrop();

  int titleId_ = 0;
  CFont buttonFont_;
  CBitmap backdrop_;  // the frame's image where it is opaque, the see-through colour elsewhere
};
