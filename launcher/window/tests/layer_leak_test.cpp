// Login windows built, switched to the progress view and destroyed
// leave no window and no GDI object behind but the one window font each adds
// to the render manager.
#include "window/tests/layer_fixture.h"
#include "skin/render_manager.h"
#include "window/launcher_layer_resource.h"

namespace layertest {
namespace {

int FontCount() {
  int count = 0;
  while (CRenderManager::GetInstance()->GetFont(count) != nullptr) ++count;
  return count;
}

class LayerLeakTest : public LayerTest {
 protected:
  void Cycle() {
    Open();
    ::SendMessageW(::GetDlgItem(layer_->m_hWnd, IDC_LAYER_TO_QUESTION), BM_CLICK, 0, 0);
    layer_->ShowNotice(L"notice");
    layer_->ShowProgressView();
    layer_->SetProgressText("50%");
    layer_->UpdateWindow();
    layer_->ProgressBar().UpdateWindow();
    delete layer_;
    layer_ = nullptr;
    delete splash_;
    splash_ = nullptr;
    uitest::PumpFor(0);
  }
};

TEST_F(LayerLeakTest, WindowsLeaveNothingButTheirFonts) {
  const int kCycles = 15;
  Cycle();  // the first one makes the process-wide objects
  CWnd::DeleteTempMap();
  const int gdiBefore = uitest::GdiObjectCount();
  const int windowsBefore = uitest::ThreadWindowCount();
  const int fontsBefore = FontCount();
  for (int cycle = 0; cycle < kCycles; ++cycle) Cycle();
  CWnd::DeleteTempMap();
  const int fontsAdded = FontCount() - fontsBefore;
  EXPECT_EQ(kCycles, fontsAdded);
  EXPECT_EQ(gdiBefore + fontsAdded, uitest::GdiObjectCount());
  EXPECT_EQ(windowsBefore, uitest::ThreadWindowCount());
}

}  // namespace
}  // namespace layertest
