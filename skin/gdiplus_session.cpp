/*
 * Starts GDI+ when built and shuts it down on destruction only if startup succeeded.
 */
#include "skin/gdiplus_session.h"

CGdiplusSession::CGdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
}

CGdiplusSession::~CGdiplusSession() {
  if (m_token != 0) Gdiplus::GdiplusShutdown(m_token);
}
