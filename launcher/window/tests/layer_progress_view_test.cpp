// The progress view: the parent takes the background image's size around
// the window's centre, the sign-in page goes, and the bar shows the engine's
// fraction and text.
#include "dialogs/tests/dialog_test_support.h"
#include "window/tests/layer_fixture.h"
#include "services/net/net_pack_dispatcher.h"
#include "window/launcher_layer_resource.h"

namespace layertest {
namespace {

class ProgressViewTest : public LayerTest {};

TEST_F(ProgressViewTest, DomesticViewShowsTheBarOverTheBackground) {
  Open();
  layer_->ShowProgressView();
  EXPECT_TRUE(layer_->inProgressView());

  CRect parent;
  splash_->GetWindowRect(&parent);
  EXPECT_EQ(CRect(kX + (kW - 760) / 2, kY + (kH - 300) / 2, kX + (kW - 760) / 2 + 760, kY + (kH - 300) / 2 + 300),
            parent);
  EXPECT_NE(0u, splash_->GetExStyle() & WS_EX_LAYERED);

  for (int id : {IDC_LAYER_CLOSE, IDC_LAYER_MINIMIZE, IDC_LAYER_HOMEPAGE, IDC_LAYER_SERVICE, IDC_LAYER_ACCOUNT,
                 IDC_LAYER_PASSWORD, IDC_LAYER_SIGNIN, IDC_LAYER_REGISTER, IDC_LAYER_REMEMBER, IDC_LAYER_AGREE,
                 IDC_LAYER_TO_QUESTION, IDC_LAYER_POLICY_NORMAL, IDC_LAYER_LABEL_READ, IDC_LAYER_NOTICE})
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(layer_->m_hWnd, id))) << id;
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(layer_->m_hWnd, IDC_LAYER_PROGRESS)));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(layer_->m_hWnd, IDC_LAYER_STATUS)));
  EXPECT_EQ(CRect(230, 135, 230 + 295, 135 + 43), PlaceOf(IDC_LAYER_PROGRESS));
  EXPECT_EQ(CRect(230, 158, 230 + 301, 158 + 19), PlaceOf(IDC_LAYER_STATUS));
  EXPECT_EQ(0u, layer_->ProgressBar().GetExStyle() & (WS_EX_LAYERED | WS_EX_STATICEDGE));
  EXPECT_EQ(0, layer_->ProgressBar().textX());
  EXPECT_EQ(295, layer_->ProgressBar().textWidth());

  layer_->SetProgress(0.5f);
  EXPECT_EQ(500, layer_->ProgressBar().GetPos());
  layer_->SetProgressText("\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2 50%");  // GBK
  EXPECT_EQ(L"正在更新 50%", layer_->ProgressBar().progressText());
  uitest::Repaint(layer_->m_hWnd);
  // The fill covers the first half of the fill image (145 of 290 columns
  // from x = 2). (The stand-in moves the window along as the splash dialog
  // does; the dialog's own move is checked end to end, pebblet_e2e_test.)
  RECT area = parent;
  dlgtest::ScreenPixels screen(area);
  screen.SaveForReview(L"layer_progress_view_zh");
  EXPECT_TRUE(uitest::Near(RGB(240, 150, 30), screen.At(230 + 100, 135 + 10)));
  EXPECT_TRUE(uitest::Near(RGB(50, 40, 30), screen.At(230 + 200, 135 + 10)));
  EXPECT_FALSE(uitest::Near(RGB(50, 40, 30), screen.At(230 + 100, 100)));  // the background around it
}

TEST_F(ProgressViewTest, OverseasBarIsWiderWithItsCaptionMovedLeft) {
  recorder_.overseas = true;
  Open();
  layer_->ShowProgressView();
  EXPECT_EQ(CRect(230, 135, 230 + 495, 135 + 43), PlaceOf(IDC_LAYER_PROGRESS));
  EXPECT_EQ(-80, layer_->ProgressBar().textX());
  EXPECT_EQ(495, layer_->ProgressBar().textWidth());
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(layer_->m_hWnd, IDC_LAYER_POLICY_OVERSEAS)));
  CRect parent;
  splash_->GetWindowRect(&parent);
  EXPECT_EQ(CSize(900, 320), parent.Size());
}

TEST_F(ProgressViewTest, RepliesArePumpedOnlyUntilTheProgressView) {
  recorder_.versionUrl = "http://127.0.0.1:9/game/version.json";
  Open();
  // Before the engine's timer exists, the window delivers replies itself.
  EXPECT_TRUE(uitest::PumpUntil([&] { return !layer_->HasRequest(kMessageVersionFile); }));
  layer_->ShowProgressView();
  GetNetPackDispatcher().PostPack({8, 0, "{}"});
  uitest::PumpFor(200);
  EXPECT_EQ(1u, GetNetPackDispatcher().PendingCount());  // left for the engine's timer
}

}  // namespace
}  // namespace layertest
