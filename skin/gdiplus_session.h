// Starts GDI+ (version 1, default options) for its lifetime. Programs that
// build the skin classes in hold one for as long as they draw images;
// Veneer.dll starts GDI+ itself when it is attached.
#pragma once
#include "skin/gdiplus_include.h"
#include "skin/veneer_export.h"

class VENEER_API CGdiplusSession {
 public:
  CGdiplusSession();
  ~CGdiplusSession();
  CGdiplusSession(const CGdiplusSession&) = delete;
  CGdiplusSession& operator=(const CGdiplusSession&) = delete;
  bool IsStarted() const { return m_token != 0; }

 private:
  ULONG_PTR m_token = 0;
};
