// The gallery window: every control of the skin in each of its states. Each
// state is set on a real control, which is then captured into a tile; the
// background (a CSkinDialog drawing) shows the tiles with their labels.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "gallery_images.h"
#include "skin/skin_dialog.h"

class CGalleryDialog : public CSkinDialog {
public:
    // With a screenshot path the gallery saves itself there and closes;
    // DoModal then answers 0 on success.
    explicit CGalleryDialog(std::wstring screenshotPath);

protected:
    BOOL OnInitDialog() override;
    void DrawClientArea(CDC* dc, int cx, int cy) override;
    LRESULT OnBuildTiles(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    struct Tile {
        CRect rect;
        OwnedBitmap bitmap;
    };
    void BuildSkinButtonTiles();
    void BuildImageButtonTiles();
    // Edits and combo boxes (gallery_input_tiles.cpp).
    void BuildEditTiles();
    void BuildComboTiles();
    void BuildDroppedComboTiles();
    void DrawInputLabels(CDC* dc, int cx);
    void Capture(CWnd& control);
    // The whole window (frame included) of a control or of a pop-up.
    void CaptureWindow(HWND hwnd);
    void DrawLabel(CDC* dc, const wchar_t* text, int x, int y, HFONT font, COLORREF colour);

    std::wstring m_screenshotPath;
    gallery::ImageFiles m_files;
    HFONT m_font = nullptr;
    HFONT m_titleFont = nullptr;
    std::vector<Tile> m_tiles;
    std::vector<OwnedBitmap> m_bitmaps;  // given to the image buttons (they keep copies)
};
