// The login window's rules that need no window: its text slots, the layout
// tables, the version file and which addresses may reach the browser.
#include <gtest/gtest.h>
#include <map>
#include "dialogs/ui_texts.h"
#include "window/launcher_helper.h"
#include "window/layer_binding_rules.h"
#include "window/login_layout.h"
#include "window/version_file.h"
#include "settings/web_address.h"

// Tests the login window's rules that need no window. They cover how text slots map to text
// numbers and how a text table overrides built-in texts, the layout rows of both sign-in modes,
// how the version file is read for one channel, which addresses the browser filter accepts, and
// the event channel per element. The text-source test installs a lookup only for the fill and
// clears it straight after, so later tests see no table, while the helper keeps the texts it
// already copied.
TEST(LauncherHelper, SlotsTakeTheirTextNumbersAndDefaults) {
  // Slots follow the text numbers except that slot 2 takes number 4, slot 3 takes 3 and slot 4
  // takes 9, which moves 5 to 8 one slot later.
  const int expected[CLauncherHelper::kTableSlots] = {1,  2,  4,  3,  9,  5,  6,  7,  8,  10, 11, 12,
                                                      13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                      25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
  for (int slot = 0; slot < CLauncherHelper::kTableSlots; ++slot)
    EXPECT_EQ(expected[slot], CLauncherHelper::TextNumberOfSlot(slot)) << slot;
  // Slot 35, one past the 35 listed numbers, has no text number and answers 0.
  EXPECT_EQ(0, CLauncherHelper::TextNumberOfSlot(35));

  // Only the lookup by number is given; the second member stays null, and any number missing from
  // this map gets back the fallback text the helper passes in.
  SetUiTextSource({[](int number, const std::wstring& fallback) {
                     static const std::map<int, std::wstring> table = {{4, L"four"}, {29, L"table 29"}};
                     auto found = table.find(number);
                     return found != table.end() ? found->second : fallback;
                   },
                   nullptr});
  CLauncherHelper helper;
  helper.FillTextSlots();
  // The source is reset before the checks, so every expectation below reads what FillTextSlots
  // copied into the helper, not the live table.
  SetUiTextSource({});
  // Slot 2 holds text number 4, so the slot and TextOf(4) show the same table text.
  EXPECT_EQ(L"four", helper.Slot(2));
  EXPECT_EQ(L"four", helper.TextOf(4));
  EXPECT_EQ(L"table 29", helper.TextOf(29));          // the table wins over the built-in text
  EXPECT_EQ(L"泰萨号格式不正确", helper.TextOf(28));  // built-in texts where the table has none
  EXPECT_EQ(L"你还未同意用户协议", helper.TextOf(30));
  EXPECT_EQ(L"答案不能为空", helper.TextOf(31));
  EXPECT_EQ(L"14", helper.TextOf(35));
  // Number 1 is neither in the map nor among the built-in texts, so it stays empty.
  EXPECT_EQ(L"", helper.TextOf(1));  // the others are empty
  // Past the text slots, slot 36 holds an image path and slot 38 holds nothing.
  EXPECT_EQ(L"pluginres/btn_policy_child_ch.png", helper.Slot(36));
  EXPECT_EQ(L"", helper.Slot(38));
}

TEST(LoginLayout, ModesShareTheAccountRowAndOnlyTheQuestionModeHasAQuestionRow) {
  for (int row : {kRowAccount, kRowAccountLeft, kRowAccountRight}) {
    EXPECT_EQ(LoginLayout(0, row).y, LoginLayout(1, row).y);
    EXPECT_TRUE(HasLoginLayoutRow(1, row));
  }
  EXPECT_FALSE(HasLoginLayoutRow(1, kRowQuestion));
  EXPECT_TRUE(HasLoginLayoutRow(0, kRowQuestion));
  // The question row exists only in mode 0; mode 1 drops it, and its last row sits 47 pixels
  // higher (269 - 222).
  EXPECT_EQ(674, LoginLayout(0, kRowQuestion).x);
  // The password mode moves the lower rows up by one row (47 pixels) and more.
  EXPECT_EQ(269, LoginLayout(0, kRowLast).y);
  EXPECT_EQ(222, LoginLayout(1, kRowLast).y);
  const LayoutRect signIn = LoginLayout(1, kRowSignIn);
  EXPECT_EQ(647, signIn.x);
  EXPECT_EQ(409, signIn.y);
  EXPECT_EQ(244, signIn.width);
  EXPECT_EQ(82, signIn.height);
  // Row kLoginLayoutRows, one past the table, gives a zero-width rectangle, and a negative row
  // counts as absent.
  EXPECT_EQ(0, LoginLayout(0, kLoginLayoutRows).width);
  EXPECT_FALSE(HasLoginLayoutRow(0, -1));
}

TEST(VersionFile, TakesTheFirstObjectOfTheChannelThatHasAVersion) {
  struct Case {
    const char* body;
    bool found;
    const char* version;
  } cases[] = {
      {R"({"newVersion":[{"channel_id":"110","version_init":"1.0.3"},{"channel_id":"110","version_init":"9"}]})", true,
       "1.0.3"},
      {R"({"newVersion":[{"channel_id":"110"},{"channel_id":"110","version_init":"2.1"}]})", true, "2.1"},
      {R"({"newVersion":[{"channel_id":"400","version_init":"1"},{"channel_id":"110","version_init":"7"}]})", true,
       "7"},
      {R"({"newVersion":[5,"x",{"channel_id":110,"version_init":"1"}]})", false, ""},  // no text channel
      {R"({"newVersion":[{"channel_id":"110","version_init":3}]})", false, ""},
      {R"({"newVersion":{"channel_id":"110"}})", false, ""},
      {R"({"other":[]})", false, ""},
      {"not json", false, ""},
      {"", false, ""},
  };
  // Each case starts from "untouched", so a failed lookup must leave the output text alone rather
  // than clearing it.
  for (const Case& c : cases) {
    std::string version = "untouched";
    EXPECT_EQ(c.found, FindChannelVersion(c.body, "110", &version)) << c.body;
    EXPECT_EQ(c.found ? c.version : "untouched", version) << c.body;
  }
}

TEST(WebAddress, OnlyHttpAndHttpsAddressesReachTheBrowser) {
  struct Case {
    const wchar_t* address;
    bool accepted;
  } cases[] = {
      {L"http://127.0.0.1:9/", true},
      {L"https://example.invalid/news/?a=1&b=2", true},
      {L"HTTPS://Host/Path", true},
      {L"http://", false},
      {L"http:///etc/passwd", false},
      {L"file:///C:/Windows/notepad.exe", false},
      {L"C:\\Windows\\system32\\calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"mailto:someone@example.invalid", false},
      {L"http://host/a b", false},
      {L"http://host/\r\nx", false},
      {L" http://host/", false},
      {L"", false},
  };
  // The cases show that a host must follow the scheme, that blanks and line breaks anywhere are
  // refused, and that a leading blank is refused too.
  for (const Case& c : cases) EXPECT_EQ(c.accepted, IsWebAddress(c.address)) << c.address;
}

TEST(LayerBindingRules, ChannelsByElement) {
  // The home page event carries no channel, while the other elements, "-" included, pass the
  // channel through.
  EXPECT_EQ("", EventChannel("HomePage", "110"));
  EXPECT_EQ("110", EventChannel("CustomerService", "110"));
  EXPECT_EQ("110", EventChannel("-", "110"));
}
