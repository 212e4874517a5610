// A skinned edit box whose single line of text sits in the vertical middle
// of the box (the system puts it at the top of the client area).
#pragma once
#include "skin/skin_edit.h"

class CCentredEdit : public CSkinEdit {
 public:
  // Moves the text to the middle for the current font and height.
  void CentreText();

 protected:
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  DECLARE_MESSAGE_MAP()

 private:
  int topInset_ = 0;
};
