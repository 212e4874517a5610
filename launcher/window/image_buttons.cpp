/*
 * Loads up to three premultiplied PNG images into temporary layers and hands their bitmaps to a
 * CButtonST; the shorter forms reuse one image for every state, or use the box as hover and normal
 * and the tick as pressed.
 */
#include "window/image_buttons.h"
#include "dialogs/layer_image.h"

namespace {
HBITMAP Load(LayerImage& image, const std::wstring& path) {
  // An empty path or a failed load gives a null bitmap, leaving that state without an image.
  if (path.empty() || !LoadPremultiplied(image, path.c_str())) return nullptr;
  return image.Handle();
}
}  // namespace

void SetButtonImages(CButtonST& button, const std::wstring& hover, const std::wstring& normal,
                     const std::wstring& pressed, bool handCursor) {
  // The button keeps copies; these go when the function returns.
  LayerImage images[3];
  button.SetImages(Load(images[0], hover), 0, Load(images[1], normal), 0, Load(images[2], pressed), 0);
  button.FitToImage();
  if (handCursor) button.SetCursorResource(kHandCursorResource, FALSE);
}

void SetButtonImage(CButtonST& button, const std::wstring& image, bool handCursor) {
  SetButtonImages(button, image, image, image, handCursor);
}

void SetCheckBoxImages(CButtonST& button, const std::wstring& box, const std::wstring& tick) {
  SetButtonImages(button, box, box, tick, false);
}
