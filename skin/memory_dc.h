// Off-screen drawing: callers draw in the target's coordinates into a
// compatible bitmap, copied to the target when the object is destroyed.
// On a printer DC the object draws on the target directly.
#pragma once
#include "framework/dc.h"
#include "skin/veneer_export.h"

class VENEER_API CMemoryDC : public CDC {
 public:
  CMemoryDC(CDC* target, CRect rect, BOOL copyBackground = FALSE);
  ~CMemoryDC() override;
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  operator CMemoryDC*() { return this; }
  CMemoryDC* operator->() { return this; }

 private:
  CDC* m_pDC;
  CRect m_rect;
  CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  BOOL m_bMemDC;
};
