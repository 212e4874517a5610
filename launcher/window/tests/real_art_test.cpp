// The login window with the launcher's own images, font and text table over
// the real splash: both modes in Chinese and English, screenshots for
// review, and the drawn buttons at their layout rectangles.
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/layer_image.h"
#include "dialogs/ui_texts.h"
#include "window/tests/layer_fixture.h"
#include "services/text/csv_parser.h"
#include "services/text/utf_conversion.h"
#include "tests/support/test_paths.h"
#include "window/launcher_layer_resource.h"
#include "window/login_layout.h"

namespace layertest {
namespace {

std::wstring Wide(const std::string& utf8) {
  std::u16string u = Utf8ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

// The text table's column, the splash and sign-in button images and the
// screenshot names of a language: simplified and traditional Chinese have
// their own, every other language reads English.
struct ArtLanguage {
  const char* column;
  const wchar_t* images;  // "ch", "en" or "tw"
  const wchar_t* shot;
};
ArtLanguage ArtOf(int language) {
  switch (language) {
    case 0:
      return {"Name", L"ch", L"zh"};
    case 2:
      return {"TWName", L"tw", L"tw"};
    case 10:
      return {"ENName", L"en", L"vi"};
    default:
      return {"ENName", L"en", L"en"};
  }
}

class RealArtTest : public LayerTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    CopyLauncherPluginres();
    auto table = std::make_shared<TESSA::CSVParser>();
    ASSERT_TRUE(table->Load("pluginres/pebblet_ui_def_back.csv", 1));
    const std::string column = ArtOf(GetParam()).column;
    recorder_.language = GetParam();
    recorder_.fixtureTexts = false;
    SetUiTextSource({[table, column](int number, const std::wstring& fallback) {
                       for (int row = 2; row < table->RowCount(); ++row)
                         if (std::atoi(table->Cell(row, "No").c_str()) == number) return Wide(table->Cell(row, column));
                       return fallback;
                     },
                     [this] { return GetParam(); }});
    useSplash_ = std::wstring(L"pluginres/start1_") + (GetParam() == 0 || GetParam() == 2 ? L"ch" : L"en") + L".png";
  }
  // The centre pixel of an image as the window shows it over black.
  static COLORREF CentreOf(const std::wstring& path) {
    LayerImage image;
    if (!LoadPremultiplied(image, path.c_str())) return CLR_INVALID;
    const std::uint8_t* p = image.bits() + (image.height() / 2) * image.Pitch() + (image.width() / 2) * 4;
    return RGB(p[2], p[1], p[0]);
  }
  std::wstring useSplash_;
};

TEST_P(RealArtTest, BothModesWithTheLaunchersImages) {
  splashImage_ = useSplash_;
  Open();
  const std::wstring lang = ArtOf(GetParam()).shot;
  Shot((L"real_password_" + lang).c_str());
  EXPECT_TRUE(uitest::Near(CentreOf(std::wstring(L"pluginres/btn_start_") + ArtOf(GetParam()).images + L"_n.png"),
                           ScreenAtCentre(1, kRowSignIn), 24));
  Click(IDC_LAYER_TO_QUESTION);
  Shot((L"real_question_" + lang).c_str());
  EXPECT_EQ(0, layer_->mode());
  layer_->ShowProgressView();
  layer_->SetProgress(0.37f);
  layer_->SetProgressText(GetParam() == 0 || GetParam() == 2 ? "\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2 37%" : "Updating 37%");
  uitest::Repaint(layer_->m_hWnd);
  CRect parent;
  splash_->GetWindowRect(&parent);
  RECT area = parent;
  dlgtest::ScreenPixels(area).SaveForReview(L"real_progress_" + lang);
}

INSTANTIATE_TEST_SUITE_P(Languages, RealArtTest, ::testing::Values(0, 1, 2, 10));

}  // namespace
}  // namespace layertest
