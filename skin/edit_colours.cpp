/*
 * Holds an edit's background colour and its brush; Apply sets the text colour and answers the set
 * brush, or the system brush for that edit kind until SetBackground.
 */
#include "skin/edit_colours.h"

void CEditColours::SetBackground(COLORREF colour) {
  m_colour = colour;
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(colour);
}

HBRUSH CEditColours::Apply(CDC* dc, UINT ctlType, COLORREF text) const {
  dc->SetTextColor(text);
  if (m_brush.GetSafeHandle() != nullptr) {
    dc->SetBkColor(m_colour);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  const int system = ctlType == CTLCOLOR_STATIC ? COLOR_3DFACE : COLOR_WINDOW;
  dc->SetBkColor(::GetSysColor(system));
  return ::GetSysColorBrush(system);
}
