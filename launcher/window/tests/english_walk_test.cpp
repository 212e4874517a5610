// A player whose Windows speaks English meets no Chinese. The launcher's own
// text table is read for the language detected from the system, as the
// program reads it, with its drawn images; then every text the sign-in page
// shows is walked for CJK characters: its controls in both modes and both
// editions, its notices, the message boxes of its buttons, the notice box and
// the verification dialog.
//
// The cases run in the registration under an English locale (en_US: the
// system's language is English, and Wine's own button texts are English);
// in the default registration (zh_CN, where Wine's buttons are Chinese) they
// skip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialogs_resource.h"
#include "dialogs/pop_box_frame_dlg.h"
#include "dialogs/tests/cjk_text.h"
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/ui_text_numbers.h"
#include "dialogs/ui_texts.h"
#include "services/net/net_pack_dispatcher.h"
#include "services/text/utf_conversion.h"
#include "settings/launcher_settings.h"
#include "verify/login_verify_box_dlg.h"
#include "verify/verify_resource.h"
#include "window/launcher_layer_resource.h"
#include "window/tests/layer_fixture.h"

namespace layertest {
namespace {

// The texts `w` shows: its own and, for a combo box, its items.
void AddTextsOf(HWND w, std::vector<std::wstring>* texts) {
  wchar_t text[512] = {};
  ::GetWindowTextW(w, text, 512);
  texts->emplace_back(text);
  wchar_t kind[64] = {};
  ::GetClassNameW(w, kind, 64);
  if (std::wstring(kind) != L"ComboBox") return;
  const LRESULT count = ::SendMessageW(w, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count && i < 64; ++i) {
    const LRESULT length = ::SendMessageW(w, CB_GETLBTEXTLEN, i, 0);
    if (length <= 0 || length > 500) continue;
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(w, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&item[0]));
    texts->push_back(item.c_str());
  }
}

BOOL CALLBACK AddChildTexts(HWND child, LPARAM texts) {
  AddTextsOf(child, reinterpret_cast<std::vector<std::wstring>*>(texts));
  return TRUE;
}

// Every text `window` shows: its own, its descendants' (hidden ones too:
// they show in the other mode or edition), and the items of its combo boxes.
std::vector<std::wstring> TextsOf(HWND window) {
  std::vector<std::wstring> texts;
  AddTextsOf(window, &texts);
  ::EnumChildWindows(window, &AddChildTexts, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// A visible message box (class "#32770") of this thread owned by the window
// in *found (the login window is a dialog of that class too).
BOOL CALLBACK FindMessageBox(HWND w, LPARAM found) {
  HWND* box = reinterpret_cast<HWND*>(found);
  wchar_t kind[16] = {};
  ::GetClassNameW(w, kind, 16);
  if (std::wstring(kind) != L"#32770" || !::IsWindowVisible(w) || ::GetWindow(w, GW_OWNER) != *box) return TRUE;
  *box = w;
  return FALSE;
}

// Fails on every text of `window` that holds a CJK character.
void ExpectNoChinese(HWND window, const char* what) {
  ASSERT_NE(nullptr, window) << what;
  for (const std::wstring& text : TextsOf(window))
    EXPECT_EQ(std::wstring::npos, cjktest::FirstCjk(text)) << what << ": \"" << WideToUtf8(text) << "\"";
}

bool SystemSpeaksEnglish() { return PRIMARYLANGID(::GetUserDefaultLangID()) == LANG_ENGLISH; }

class EnglishWalkTest : public LayerTest {
 protected:
  void SetUp() override {
    if (!SystemSpeaksEnglish())
      GTEST_SKIP() << "runs in the registration under an English locale (this system's language is not English)";
    LayerTest::SetUp();
    CopyLauncherPluginres();
    // The table as the program reads it: the column of the detected language.
    settings_ = std::make_shared<LauncherSettings>();
    ASSERT_EQ(1, settings_->DetectLanguage());
    ASSERT_TRUE(settings_->LoadTexts("pluginres/pebblet_ui_def_back.csv", 1));
    std::shared_ptr<LauncherSettings> settings = settings_;
    SetUiTextSource({[settings](int number, const std::wstring& fallback) {
                       return Utf8ToWide(settings->Text(number, WideToUtf8(fallback)));
                     },
                     [settings] { return settings->language(); }});
    recorder_.fixtureTexts = false;
    recorder_.language = 1;
    splashImage_ = L"pluginres/start1_en.png";
  }

  // Opens the window and walks it in both modes.
  void WalkSignInPage(const char* edition) {
    Open();
    ExpectNoChinese(layer_->m_hWnd, edition);
    Click(IDC_LAYER_TO_QUESTION);
    ASSERT_EQ(0, layer_->mode());
    ExpectNoChinese(layer_->m_hWnd, edition);
    Click(IDC_LAYER_TO_PASSWORD);
  }

  // The texts of the message box a command of the window opens (its caption,
  // text and buttons), which is then closed.
  void ExpectMessageBoxInEnglish(int command, const char* what) {
    bool walked = false;
    dlgtest::TickWatcher watcher(
        [&] {
          HWND box = layer_->m_hWnd;
          ::EnumThreadWindows(::GetCurrentThreadId(), &FindMessageBox, reinterpret_cast<LPARAM>(&box));
          if (box == layer_->m_hWnd) return false;
          ExpectNoChinese(box, what);
          walked = true;
          ::PostMessageW(box, WM_COMMAND, IDOK, 0);
          return true;
        },
        5000);
    layer_->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(layer_->m_hWnd, command)));
    EXPECT_TRUE(walked) << what << ": no message box";
  }

  std::wstring Notice() { return TextOfControl(layer_, IDC_LAYER_NOTICE); }

  static std::wstring TextOfControl(CLauncherLayer* layer, int id) {
    wchar_t text[256] = {};
    ::GetDlgItemTextW(layer->m_hWnd, id, text, 256);
    return text;
  }

  std::shared_ptr<LauncherSettings> settings_;
};

TEST_F(EnglishWalkTest, TheSignInPageOfBothEditions) {
  WalkSignInPage("domestic edition");
  Shot(L"english_sign_in_domestic");
  // The agreement links are the English images (the buttons take their size).
  for (const auto& link : {std::make_pair(IDC_LAYER_POLICY_NORMAL, L"pluginres/btn_policy_normal_en.png"),
                           std::make_pair(IDC_LAYER_POLICY_CHILD, L"pluginres/btn_policy_child_en.png"),
                           std::make_pair(IDC_LAYER_POLICY_SERVER, L"pluginres/btn_policy_server_en.png")}) {
    LayerImage image;
    ASSERT_TRUE(LoadPremultiplied(image, link.second));
    EXPECT_EQ(image.width(), PlaceOf(link.first).Width()) << WideToUtf8(link.second);
    // Every link stays on the sign-in panel.
    EXPECT_LE(PlaceOf(link.first).right, 922) << WideToUtf8(link.second);
  }
  Close();
  recorder_.overseas = true;
  WalkSignInPage("overseas edition");
  Shot(L"english_sign_in_overseas");
}

TEST_F(EnglishWalkTest, TheMessageBoxesOfTheButtons) {
  recorder_.overseas = true;
  Open();
  ExpectMessageBoxInEnglish(IDC_LAYER_POLICY_CHILD, "children's privacy link, overseas");
  ExpectMessageBoxInEnglish(IDC_LAYER_POLICY_SERVER, "licence link, overseas");
  ExpectMessageBoxInEnglish(IDC_LAYER_RECHARGE, "top-up button");
  ExpectMessageBoxInEnglish(IDC_LAYER_COMING, "coming-soon button");
}

TEST_F(EnglishWalkTest, TheNoticesOfTheSignIn) {
  std::vector<std::wstring> notices;
  recorder_.deviceId = std::string(1000, 'D');  // a request too long to send
  recorder_.authUrl = "http://127.0.0.1:9/login/auth_security";
  Open();
  layer_->SetOpenStringSink([](const std::string&) { return OpenTextHandOff::kNoEngine; });
  Click(IDC_LAYER_SIGNIN);  // no account
  notices.push_back(Notice());
  ::SetDlgItemTextW(layer_->m_hWnd, IDC_LAYER_ACCOUNT, L"10001");
  Click(IDC_LAYER_SIGNIN);  // no password
  notices.push_back(Notice());
  ::SetDlgItemTextW(layer_->m_hWnd, IDC_LAYER_PASSWORD, L"secret-pw");
  Click(IDC_LAYER_SIGNIN);  // the agreement not accepted
  notices.push_back(Notice());
  Click(IDC_LAYER_AGREE);
  Click(IDC_LAYER_SIGNIN);  // too long to send
  notices.push_back(Notice());
  recorder_.deviceId = "WIN-TEST";
  Click(IDC_LAYER_REGISTER);  // plain http: not sent, the network failure
  notices.push_back(Notice());
  // An accepted sign-in without an engine to start the game.
  NetPack accepted{5, 0, kAcceptedSignInReply};
  layer_->OnNetPack(&accepted);
  notices.push_back(Notice());
  NetPack refused{5, 0, "{\"code\": 1001}"};
  layer_->OnNetPack(&refused);
  notices.push_back(Notice());
  ASSERT_EQ(7u, notices.size());
  for (const std::wstring& notice : notices) {
    EXPECT_FALSE(notice.empty());
    EXPECT_EQ(std::wstring::npos, cjktest::FirstCjk(notice)) << WideToUtf8(notice);
  }
  EXPECT_EQ(L"The text entered is too long", notices[3]);
  EXPECT_EQ(L"Signed in, but the game cannot be started", notices[5]);
}

TEST_F(EnglishWalkTest, TheNoticeBoxAndTheVerificationDialog) {
  Open();
  VerifyServices services;
  services.language = [] { return 1; };
  RegisterVerificationDialog(services);
  struct Box {
    int kind;
    int childId;  // a control only that box has
    const char* what;
  } boxes[] = {{PopBoxFrameDlg::kNoticeBox, IDC_MSGBOX_MESSAGE, "notice box"},
               {PopBoxFrameDlg::kVerification, IDC_VERIFY_SEND_MAIL, "verification dialog"}};
  for (const Box& b : boxes) {
    bool walked = false;
    dlgtest::TickWatcher watcher(
        [&] {
          HWND box = dlgtest::FindThreadWindowWithChild(b.childId);
          if (box == nullptr) return false;
          ExpectNoChinese(box, b.what);
          if (b.kind == PopBoxFrameDlg::kVerification) {
            // The other channel, and the message line and countdown texts.
            ::SendMessageW(::GetDlgItem(box, IDC_VERIFY_CHOOSE_MAIL), BM_CLICK, 0, 0);
            ::SendMessageW(::GetDlgItem(box, IDC_VERIFY_SEND_MAIL), BM_CLICK, 0, 0);  // no address: invalid input
            ExpectNoChinese(box, b.what);
          }
          walked = true;
          ::PostMessageW(::GetDlgItem(box, 1003), BM_CLICK, 0, 0);  // its close button
          return true;
        },
        8000);
    PopBoxFrameDlg frame(layer_, b.kind, [] { return true; });
    frame.SetText(L"10001");
    frame.DoModal();
    EXPECT_TRUE(walked) << b.what;
  }
  PopBoxFrameDlg::SetVerificationHost(nullptr);
}

}  // namespace
}  // namespace layertest
