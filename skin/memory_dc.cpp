/*
 * Double-buffers drawing over one rectangle: the constructor selects a compatible bitmap whose
 * origin matches the target's coordinates, and the destructor copies it back to the target and
 * reselects the old bitmap. On a printer DC the object just borrows the target's handle.
 */
#include "skin/memory_dc.h"

CMemoryDC::CMemoryDC(CDC* target, CRect rect, BOOL copyBackground)
    : m_pDC(target), m_rect(rect), m_bMemDC(!target->IsPrinting()) {
  if (!m_bMemDC) {
    Attach(target->GetSafeHdc());
    return;
  }
  CreateCompatibleDC(target);
  // An empty rect means the target's whole clip box.
  if (m_rect.IsRectEmpty()) target->GetClipBox(&m_rect);
  m_bitmap.CreateCompatibleBitmap(target->GetSafeHdc(), m_rect.Width(), m_rect.Height());
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (copyBackground)
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), target, m_rect.left, m_rect.top, SRCCOPY);
}

CMemoryDC::~CMemoryDC() {
  if (!m_bMemDC) {
    Detach();
    return;
  }
  m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
  SelectObject(m_oldBitmap);
}
