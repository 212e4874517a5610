/*
 * Paints the PNG skins for menus, the progress bar, the slider and tabs, writing each with Write
 * into `folder` and storing its path in a MenuImageFiles. WriteMenuImageFiles runs three helpers,
 * one per group, and each fills its own fields. Rounded faces come from Face, and flat fills,
 * triangles and round gems come from the small helpers here.
 */
#include "tools/skin-gallery/gallery_menu_images.h"
#include "tools/skin-gallery/gallery_images.h"

namespace gallery {

namespace {
using Gdiplus::Color;

void Fill(Gdiplus::Graphics& g, Color colour, int x, int y, int w, int h) {
  Gdiplus::SolidBrush brush(colour);
  g.FillRectangle(&brush, x, y, w, h);
}

void Triangle(Gdiplus::Graphics& g, Color colour, const Gdiplus::Point (&points)[3]) {
  Gdiplus::SolidBrush brush(colour);
  g.FillPolygon(&brush, points, 3);
}

// A round icon with a light centre.
void Gem(Gdiplus::Graphics& g, int size, Color outer, Color inner) {
  Gdiplus::SolidBrush a(outer), b(inner);
  g.FillEllipse(&a, 1, 1, size - 2, size - 2);
  // The light centre is a third of the size, centred: for size 16 that is a 5 x 5 circle at (5,
  // 5).
  g.FillEllipse(&b, size / 3, size / 3, size / 3, size / 3);
}

void WriteMenuImages(const std::wstring& folder, MenuImageFiles& files) {
  files.menuBar = Write(folder, L"menu_bar.png", 24, 24, [](Gdiplus::Graphics& g) {
    Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, 0), Gdiplus::Point(24, 0), Color(255, 214, 228, 248),
                                      Color(255, 190, 210, 240));
    g.FillRectangle(&fill, 0, 0, 24, 24);
  });
  files.menuBack = Write(folder, L"menu_back.png", 24, 24,
                         [](Gdiplus::Graphics& g) { Fill(g, Color(255, 252, 253, 255), 0, 0, 24, 24); });
  files.menuHover = Write(folder, L"menu_hover.png", 24, 20, [](Gdiplus::Graphics& g) {
    Face(g, 24, 20, Color(255, 90, 150, 230), Color(255, 40, 100, 200), Color(255, 30, 80, 170));
  });
  // A 3 px tall image with its 1 px line in the middle row, y = 1.
  files.menuSeparator = Write(folder, L"menu_separator.png", 20, 3,
                              [](Gdiplus::Graphics& g) { Fill(g, Color(255, 190, 200, 215), 0, 1, 20, 1); });
  files.menuCheck = Write(folder, L"menu_check.png", 22, 22, [](Gdiplus::Graphics& g) {
    Gdiplus::Pen mark(Color(255, 20, 130, 50), 2.5f);
    g.DrawLine(&mark, 5, 11, 9, 15);
    g.DrawLine(&mark, 9, 15, 17, 6);
  });
  files.menuArrow = Write(folder, L"menu_arrow.png", 5, 9, [](Gdiplus::Graphics& g) {
    // A right-pointing triangle filling the 5 x 9 image.
    Triangle(g, Color(255, 60, 70, 90), {Gdiplus::Point(0, 0), Gdiplus::Point(5, 4), Gdiplus::Point(0, 9)});
  });
  files.menuIcon = Write(folder, L"menu_icon.png", 16, 16,
                         [](Gdiplus::Graphics& g) { Gem(g, 16, Color(255, 230, 150, 40), Color(255, 255, 230, 160)); });
  files.menuIconSelected = Write(folder, L"menu_icon_selected.png", 16, 16, [](Gdiplus::Graphics& g) {
    Gem(g, 16, Color(255, 255, 255, 255), Color(255, 230, 150, 40));
  });
}

void WriteRangeImages(const std::wstring& folder, MenuImageFiles& files) {
  files.progressBack = Write(folder, L"progress_back.png", 200, 14, [](Gdiplus::Graphics& g) {
    Face(g, 200, 14, Color(255, 200, 208, 220), Color(255, 230, 235, 242), Color(255, 150, 165, 185));
  });
  files.progressStep = Write(folder, L"progress_step.png", 200, 14, [](Gdiplus::Graphics& g) {
    Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, 0), Gdiplus::Point(200, 0), Color(255, 60, 170, 80),
                                      Color(255, 40, 120, 220));
    g.FillRectangle(&fill, 0, 1, 200, 12);
  });
  files.progressFloat = Write(folder, L"progress_float.png", 24, 14, [](Gdiplus::Graphics& g) {
    // The gradient goes from fully transparent to 170-alpha white, left to right, across 12 of the
    // 14 rows.
    Gdiplus::LinearGradientBrush glow(Gdiplus::Point(0, 0), Gdiplus::Point(24, 0), Color(0, 255, 255, 255),
                                      Color(170, 255, 255, 255));
    g.FillRectangle(&glow, 0, 1, 24, 12);
  });
  files.sliderBack = Write(folder, L"slider_back.png", 200, 20,
                           [](Gdiplus::Graphics& g) { Fill(g, Color(255, 170, 180, 195), 2, 8, 196, 4); });
  files.sliderDisabled = Write(folder, L"slider_disabled.png", 200, 20,
                               [](Gdiplus::Graphics& g) { Fill(g, Color(255, 215, 215, 215), 2, 8, 196, 4); });
  files.sliderTrace = Write(folder, L"slider_trace.png", 10, 20,
                            [](Gdiplus::Graphics& g) { Fill(g, Color(255, 40, 120, 220), 2, 8, 8, 4); });
  // The 42 px strip holds three 14 px thumb faces, one per state; for example, state 2 covers x =
  // 28 to 41. Each face is drawn at the origin inside its own container, so the translation is
  // undone by EndContainer and does not add up from one state to the next.
  files.sliderButton = Write(folder, L"slider_button.png", 42, 20, [](Gdiplus::Graphics& g) {
    const Color tops[3] = {Color(255, 250, 250, 252), Color(255, 210, 230, 255), Color(255, 120, 170, 240)};
    const Color bottoms[3] = {Color(255, 210, 215, 225), Color(255, 150, 190, 245), Color(255, 60, 120, 210)};
    for (int state = 0; state < 3; ++state) {
      Gdiplus::GraphicsContainer part = g.BeginContainer();
      g.TranslateTransform(static_cast<float>(state * 14), 0.0f);
      Face(g, 14, 20, tops[state], bottoms[state], Color(255, 70, 100, 150));
      g.EndContainer(part);
    }
  });
}

void WriteTabImages(const std::wstring& folder, MenuImageFiles& files) {
  files.tabBack = Write(folder, L"tab_back.png", 20, 34, [](Gdiplus::Graphics& g) {
    Fill(g, Color(255, 236, 241, 248), 0, 0, 20, 34);
    Fill(g, Color(255, 120, 150, 200), 0, 32, 20, 2);
  });
  // One row per tab state, each with its file name, its gradient colours and the MenuImageFiles
  // field that receives the written path.
  const struct {
    const wchar_t* name;
    Color top, bottom;
    std::wstring* out;
  } faces[] = {{L"tab_normal.png", Color(255, 235, 238, 244), Color(255, 210, 218, 230), &files.tabNormal},
               {L"tab_hover.png", Color(255, 240, 246, 255), Color(255, 190, 215, 250), &files.tabHover},
               {L"tab_selected.png", Color(255, 110, 160, 235), Color(255, 50, 105, 200), &files.tabSelected}};
  for (const auto& face : faces)
    *face.out = Write(folder, face.name, 24, 28, [&](Gdiplus::Graphics& g) {
      // The face is drawn 34 px tall into a 28 px image, so its rounded lower corners fall outside
      // and the tab's bottom edge is square.
      Face(g, 24, 34, face.top, face.bottom, Color(255, 120, 150, 200));  // square bottom: cut off
    });
  files.tabArrowHover = Write(folder, L"tab_arrow_hover.png", 18, 28, [](Gdiplus::Graphics& g) {
    // A translucent band on rows 3 to 24, with a white down-pointing triangle. The pressed image
    // below uses a darker band and moves the triangle 1 px lower.
    Fill(g, Color(90, 255, 255, 255), 0, 3, 18, 22);
    Triangle(g, Color(255, 255, 255, 255), {Gdiplus::Point(5, 12), Gdiplus::Point(13, 12), Gdiplus::Point(9, 17)});
  });
  files.tabArrowPressed = Write(folder, L"tab_arrow_pressed.png", 18, 28, [](Gdiplus::Graphics& g) {
    Fill(g, Color(120, 0, 30, 90), 0, 3, 18, 22);
    Triangle(g, Color(255, 255, 255, 255), {Gdiplus::Point(5, 13), Gdiplus::Point(13, 13), Gdiplus::Point(9, 18)});
  });
  files.tabIcon = Write(folder, L"tab_icon.png", 16, 16,
                        [](Gdiplus::Graphics& g) { Gem(g, 16, Color(255, 60, 140, 90), Color(255, 200, 240, 210)); });
  files.tabIconSelected = Write(folder, L"tab_icon_selected.png", 16, 16, [](Gdiplus::Graphics& g) {
    Gem(g, 16, Color(255, 255, 255, 255), Color(255, 60, 140, 90));
  });
}

}  // namespace

MenuImageFiles WriteMenuImageFiles(const std::wstring& folder) {
  MenuImageFiles files;
  WriteMenuImages(folder, files);
  WriteRangeImages(folder, files);
  WriteTabImages(folder, files);
  return files;
}

}  // namespace gallery
