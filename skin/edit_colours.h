// The colours an edit part answers its control-colour message with: a text
// colour chosen by the control, and a solid background brush once a
// background colour was set (before that, the system's colour for that kind
// of edit, so that the text colour still holds).
#pragma once
#include <windows.h>
#include "framework/dc.h"
#include "framework/gdi_objects.h"
#include "skin/veneer_export.h"

class VENEER_API CEditColours {
 public:
  void SetBackground(COLORREF colour);
  COLORREF Background() const { return m_colour; }
  HBRUSH Apply(CDC* dc, UINT ctlType, COLORREF text) const;

 private:
  COLORREF m_colour = RGB(255, 255, 255);
  CBrush m_brush;
};
