// A 32-bit image loaded from a file into a GDI DIB section, for layered
// windows and image buttons. GDI+ must be running (the launcher's image cache
// starts it).
#pragma once
#include <windows.h>
#include <cstdint>
#include "framework/gdi_objects.h"

class LayerImage {
 public:
  LayerImage() = default;
  LayerImage(const LayerImage&) = delete;
  LayerImage& operator=(const LayerImage&) = delete;

  // Loads the file, resized to (width * scale, height * scale) truncated
  // when scale is not 1. False (and empty) when the file cannot be read.
  // The pixels are always 32-bit; fileBitsPerPixel() tells the file's depth.
  bool Load(const wchar_t* path, float scale = 1.0f);
  void Destroy();

  bool IsNull() const { return bitmap_.GetSafeHandle() == nullptr; }
  HBITMAP Handle() const { return static_cast<HBITMAP>(bitmap_.GetSafeHandle()); }
  std::uint8_t* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int Pitch() const { return width_ * 4; }
  int fileBitsPerPixel() const { return fileBitsPerPixel_; }

  // Multiplies the colours by their alpha (once per load).
  void Premultiply();

 private:
  CBitmap bitmap_;
  std::uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int fileBitsPerPixel_ = 0;
  bool premultiplied_ = false;
};

// A loaded image with its colours premultiplied: what the image buttons are
// given (they keep their own copies, so this one may go after SetImages).
bool LoadPremultiplied(LayerImage& image, const wchar_t* path);
