/*
 * Clips a window DC to the frame by mapping the client rectangle to screen coordinates, then
 * making it relative to the window's corner.
 */
#include "skin/frame_area.h"

namespace skin {

CRect ClipToFrame(HWND wnd, CDC& windowDC) {
  CRect window;
  ::GetWindowRect(wnd, &window);
  CRect whole(0, 0, window.Width(), window.Height());
  CRect client;
  ::GetClientRect(wnd, &client);
  ::MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  client.OffsetRect(-window.left, -window.top);
  windowDC.IntersectClipRect(whole);
  windowDC.ExcludeClipRect(client);
  return whole;
}

}  // namespace skin
