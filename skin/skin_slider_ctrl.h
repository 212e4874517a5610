// CSkinSliderCtrl: a slider (trackbar) drawn from images: a background (and
// one for the disabled control), a trace for the part before the thumb, and
// a thumb, either one image or three states side by side.
#pragma once
#include "framework/controls_common.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinSliderCtrl : public CSliderCtrl, public ISkinControl {
 public:
  CSkinSliderCtrl();
  ~CSkinSliderCtrl() override;

  // fit: the window becomes the image's size.
  BOOL SetBackImage(const wchar_t* path, bool fit = false);
  BOOL SetDisImage(const wchar_t* path);
  BOOL SetTraceImage(const wchar_t* path, RECT* margins = nullptr);
  // One thumb image (the thumb takes its size) ...
  BOOL SetThumImage(const wchar_t* path);
  // ... or three states side by side: normal, hovered, pressed.
  BOOL SetButtonImage(const wchar_t* path);

  // Held within the range; moves the thumb and repaints.
  void SetPos(int pos);
  // Places the thumb `offset` pixels along the channel.
  void SetThumbRect(int offset);
  // The channel: the client area less half the thumb at both ends.
  void SetChannelRect();

  CRect GetThumbRectangle() const { return m_rcThumb; }
  CRect GetChannelRectangle() const { return m_rcChannel; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnDestroy();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseLeave();
  // The system's slider moves its position by the keys (arrows, page keys,
  // Home, End) once it has the focus: the drawn thumb follows.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  bool IsVertical() const { return (GetStyle() & TBS_VERT) != 0; }
  int ChannelLength() const;
  int PositionAtPoint(CPoint point) const;
  // The thumb placed at the position the control holds, and repainted.
  void PlaceThumb();
  // A position the mouse made: moved there, and the parent told as the
  // system's slider would (WM_HSCROLL or WM_VSCROLL).
  void MoveByMouse(int pos, int code);
  void NotifyParent(int code, int pos);
  void ReleaseImages();

  CImageEx* m_pBackImg = nullptr;
  CImageEx* m_pDisImg = nullptr;
  CImageEx* m_pTraceImg = nullptr;
  CImageEx* m_pThumImg = nullptr;
  CImageEx* m_pButtonImg = nullptr;
  CRect m_rcThumb;
  CSize m_szThumb;
  CRect m_rcChannel;
  bool m_bPress = false;
  bool m_bHover = false;
  bool m_bDrag = false;
  bool m_bTracking = false;
};
