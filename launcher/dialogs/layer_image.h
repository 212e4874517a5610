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
    // The pixels are always 32-bit; BitsPerPixel() tells the file's depth.
    bool Load(const wchar_t* path, float scale = 1.0f);
    void Destroy();

    bool IsNull() const { return m_bitmap.GetSafeHandle() == nullptr; }
    HBITMAP Handle() const { return static_cast<HBITMAP>(m_bitmap.GetSafeHandle()); }
    std::uint8_t* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Pitch() const { return m_width * 4; }
    int BitsPerPixel() const { return m_fileBitsPerPixel; }

    // Multiplies the colours by their alpha (once per load).
    void Premultiply();

private:
    CBitmap m_bitmap;
    std::uint8_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_fileBitsPerPixel = 0;
    bool m_premultiplied = false;
};

// A loaded image with its colours premultiplied: what the image buttons are
// given (they keep their own copies, so this one may go after SetImages).
bool LoadPremultiplied(LayerImage& image, const wchar_t* path);
