// The notice frame and the box it hosts, run modally as the login window
// runs them: the frame shows its image centred on the screen, the box lies
// over it with the table's texts, the confirm button calls the action and
// the close button does not, and a missing image leaves both working.
#include <gtest/gtest.h>
#include <map>
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/dialogs_resource.h"
#include "dialogs/pop_box_frame_dlg.h"
#include "dialogs/ui_texts.h"
#include "framework/framework.h"
#include "tests/support/scratch_folder.h"
#include "skin/tests/skin_test_support.h"
#include "tests/support/test_paths.h"
#include "framework/tests/ui_test_support.h"

namespace {

// The frame image's size, and the colour of its opaque inner rectangle.
const int kW = 540, kH = 300;
const COLORREF kInside = RGB(60, 40, 90);

// What the test saw while the box was up.
struct Seen {
  // Screen rectangles of the frame and the box, the texts of the box's children, and how many
  // pixels near the inner, title and message colours were found.
  CRect frame, box;
  std::wstring title, message, confirm;
  int insidePixels = 0, titlePixels = 0, messagePixels = 0;
};

// Reads at most 255 characters of the child's text.
std::wstring TextOf(HWND dialog, int id) {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

class NoticeBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    // Numbers 36 to 38 come from this small table, any other number gives its fallback, and the
    // language is 1.
    SetUiTextSource({[](int number, const std::wstring& fallback) {
                       static const std::map<int, std::wstring> table = {
                           {36, L"Notice"}, {37, L"Account %s is taken %d%n"}, {38, L"OK"}};
                       auto found = table.find(number);
                       return found != table.end() ? found->second : fallback;
                     },
                     [] { return 1; }});
  }
  // Resets the source so later tests see fallbacks again.
  void TearDown() override { SetUiTextSource({}); }

  void WriteArt() {
    // A half-transparent border 8 pixels wide, then an opaque inner rectangle from 16 in; source
    // copy makes the inner colour replace the soft layer rather than blend with it.
    dlgtest::WritePng(L"pluginres/bg_popup.png", kW, kH, [](Gdiplus::Graphics& g) {
      Gdiplus::SolidBrush soft(Gdiplus::Color(128, 60, 40, 90));
      g.FillRectangle(&soft, 8, 8, kW - 16, kH - 16);
      g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
      Gdiplus::SolidBrush inside(Gdiplus::Color(255, GetRValue(kInside), GetGValue(kInside), GetBValue(kInside)));
      g.FillRectangle(&inside, 16, 16, kW - 32, kH - 32);
    });
    // Three solid states of the close button (30x30).
    dlgtest::WriteSolidPng(L"pluginres/quit_o.png", 30, 30, RGB(250, 200, 40));
    dlgtest::WriteSolidPng(L"pluginres/quit_n.png", 30, 30, RGB(230, 230, 230));
    dlgtest::WriteSolidPng(L"pluginres/quit_d.png", 30, 30, RGB(150, 150, 150));
  }

  // Runs the frame; while the box is up, looks at it and presses `button`.
  INT_PTR Run(int kind, int button, Seen* seen, const wchar_t* shot = nullptr) {
    // The action only counts its calls and reports success.
    PopBoxFrameDlg frame(nullptr, kind, [this] {
      ++confirmed_;
      return true;
    });
    // "abc" is the value put at the %s of the message.
    frame.SetText(L"abc");
    dlgtest::TickWatcher watcher(
        [&] {
          // Until the box is up, answers false so the watcher tries again on its next tick.
          HWND box = dlgtest::FindThreadWindowWithChild(IDC_MSGBOX_CONFIRM);
          if (box == nullptr) return false;
          // Repaints first, so the screen read below shows the box's current drawing.
          uitest::Repaint(box);
          frame.GetWindowRect(&seen->frame);
          ::GetWindowRect(box, &seen->box);
          seen->title = TextOf(box, IDC_MSGBOX_TITLE);
          seen->message = TextOf(box, IDC_MSGBOX_MESSAGE);
          seen->confirm = TextOf(box, IDC_MSGBOX_CONFIRM);
          dlgtest::ScreenPixels screen(seen->box);
          if (shot != nullptr) screen.SaveForReview(shot);
          // A 100x140 region (in box coordinates) that lies inside the opaque part of the image.
          seen->insidePixels = screen.Count(CRect(20, 60, 120, 200), kInside, 4);
          RECT title = {}, message = {};
          ::GetWindowRect(::GetDlgItem(box, IDC_MSGBOX_TITLE), &title);
          ::GetWindowRect(::GetDlgItem(box, IDC_MSGBOX_MESSAGE), &message);
          ::OffsetRect(&title, -seen->box.left, -seen->box.top);
          ::OffsetRect(&message, -seen->box.left, -seen->box.top);
          // Title and message text colours, each counted within its own tolerance.
          seen->titlePixels = screen.Count(title, RGB(255, 253, 241), 60);
          seen->messagePixels = screen.Count(message, RGB(125, 67, 5), 50);
          ::PostMessageW(::GetDlgItem(box, button), BM_CLICK, 0, 0);
          return true;
        },
        5000);
    // The watcher's timer fires inside this modal loop, and the loop ends when the click closes
    // the frame.
    INT_PTR result = frame.DoModal();
    EXPECT_TRUE(watcher.finished()) << "the box never showed";
    return result;
  }

  uitest::ScreenLock lock_;
  tessaria::test::ScratchFolder folder_{tessaria::test::ScratchFolder::Current::Enter};
  int confirmed_ = 0;
};

TEST_F(NoticeBoxTest, ConfirmCallsTheActionAndEndsFrameAndBox) {
  WriteArt();
  Seen seen;
  EXPECT_EQ(IDOK, Run(PopBoxFrameDlg::kNoticeBox, IDC_MSGBOX_CONFIRM, &seen, L"notice_box"));
  EXPECT_EQ(1, confirmed_);

  EXPECT_EQ(CSize(kW, kH), seen.frame.Size());
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Centred on the work area: for example, a 1920-wide work area starting at 0 gives (1920 - 540)
  // / 2 = 690.
  EXPECT_EQ(work.left + ((work.right - work.left) - kW) / 2, seen.frame.left);
  EXPECT_EQ(work.top + ((work.bottom - work.top) - kH) / 2, seen.frame.top);
  EXPECT_EQ(seen.frame, seen.box);  // the box lies exactly over the frame

  EXPECT_EQ(L"Notice", seen.title);
  EXPECT_EQ(L"Account abc is taken %d%n", seen.message);  // the table's text is no format
  EXPECT_EQ(L"OK", seen.confirm);
  // More than half of the 100*140 = 7000 pixels of the region must show the inner colour.
  EXPECT_GT(seen.insidePixels, 100 * 140 / 2);  // the image shows under the box
  EXPECT_GT(seen.titlePixels, 20);
  EXPECT_GT(seen.messagePixels, 20);
}

TEST_F(NoticeBoxTest, CloseEndsWithoutTheAction) {
  WriteArt();
  Seen seen;
  // The close button ends the frame with IDCANCEL and leaves the action uncalled.
  EXPECT_EQ(IDCANCEL, Run(PopBoxFrameDlg::kNoticeBox, IDC_MSGBOX_CLOSE, &seen));
  EXPECT_EQ(0, confirmed_);
}

// No WriteArt here, so the scratch folder holds no images at all.
TEST_F(NoticeBoxTest, WithoutItsImagesTheFrameStillHostsAWorkingBox) {
  Seen seen;
  EXPECT_EQ(IDOK, Run(PopBoxFrameDlg::kNoticeBox, IDC_MSGBOX_CONFIRM, &seen));
  EXPECT_EQ(1, confirmed_);
  EXPECT_EQ(L"Account abc is taken %d%n", seen.message);
}

// Kind 7 hosts no box: DoModal answers 0 and the action never runs.
TEST_F(NoticeBoxTest, AnotherKindHostsNothing) {
  WriteArt();
  PopBoxFrameDlg frame(nullptr, 7, [this] {
    ++confirmed_;
    return true;
  });
  EXPECT_EQ(0, frame.DoModal());
  EXPECT_EQ(0, confirmed_);
}

}  // namespace

namespace {

// Widens each byte to one wide character, like Wide in the layered image test.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The notice box with the launcher's own images (the confirm button's are
// looked up under the program's folder, where they ship).
TEST_F(NoticeBoxTest, WithTheLaunchersArt) {
  // Copies the launcher's shipped images into place.
  dlgtest::InstallLauncherArt(Widen(tessaria::test::HostPath(PLUGINRES_DIR)));
  // The same three numbers with other texts, and language 0 instead of 1.
  SetUiTextSource({[](int number, const std::wstring& fallback) -> std::wstring {
                     switch (number) {
                       case 36:
                         return L"提示";
                       case 37:
                         return L"泰萨号 %s 已在本机注册，是否使用该账号登录？";
                       case 38:
                         return L"确定";
                       default:
                         return fallback;
                     }
                   },
                   [] { return 0; }});
  Seen seen;
  EXPECT_EQ(IDOK, Run(PopBoxFrameDlg::kNoticeBox, IDC_MSGBOX_CONFIRM, &seen, L"notice_box_art"));
  EXPECT_EQ(L"泰萨号 abc 已在本机注册，是否使用该账号登录？", seen.message);
  // The shipped background image is 540x290, not the test image's 540x300.
  EXPECT_EQ(CSize(540, 290), seen.frame.Size());
  EXPECT_GT(seen.messagePixels, 20);
}

}  // namespace
