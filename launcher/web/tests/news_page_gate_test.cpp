// The news page gate on its own: the sequences of navigations and new-window
// requests the browser reports, with the times given.
#include <gtest/gtest.h>

#include <string>

#include "web/news_page_gate.h"

namespace {

const wchar_t kNews[] = L"https://127.0.0.1:9/newspage/";
const wchar_t kForeign[] = L"https://127.0.0.2:9/ad/";

// A jump within the page (its "#..." part) is no new page: a foreign frame
// loaded into it keeps the page untrusted, whoever made the jump (the frame
// itself can move the top page to "#x"). Loading the page anew trusts it
// again until a foreign frame comes.
TEST(NewsPageGate, AJumpWithinThePageKeepsTheMarkOfAForeignFrame) {
  struct Step {
    const wchar_t* address;
    bool topPage;
    bool trusted;  // after the step
  } steps[] = {
      {kNews, true, true},
      {L"https://127.0.0.1:9/newspage/frame.html", false, true},
      {kForeign, false, false},
      {L"https://127.0.0.1:9/newspage/#top", true, false},
      {L"https://127.0.0.1:9/newspage/#comments", true, false},
      {L"https://127.0.0.1:9/newspage/?#x", true, true},  // another address: a new page
      {kForeign, false, false},
      {L"https://127.0.0.1:9/newspage/?", true, true},  // loaded anew
      {L"https://127.0.0.1:9/newspage/?#a", true, true},
      {L"https://127.0.0.2:9/newspage/#a", true, false},  // another origin, another page
      {L"https://127.0.0.2:9/newspage/#b", true, false},
      {L"https://127.0.0.1:9/newspage/#b", true, true},
  };
  CNewsPageGate gate(kNews);
  for (const Step& s : steps) {
    gate.Navigated(s.address, s.topPage);
    EXPECT_EQ(s.trusted, gate.PageTrusted()) << s.address << (s.topPage ? " (top page)" : " (frame)");
  }
}

// A new window goes to the player's browser only when the player's click on
// the news page asked for it, and a few at a time.
TEST(NewsPageGate, NewWindowsOnlyFromThePlayersClicksOnTheNewsPageWithinALimit) {
  CNewsPageGate gate(kNews);
  gate.Navigated(kNews, true);
  gate.Navigated(kForeign, false);  // a foreign frame does not stop the news page's own links
  std::string why;
  struct Case {
    const wchar_t* referrer;
    std::uint32_t flags;
    bool honoured;
    const char* why;
  } cases[] = {
      {kNews, 0, false, "not started by the player"},
      {kNews, 0x4 /* NWMF_FIRST */, false, "not started by the player"},
      {kForeign, kNewWindowUserInitiated, false, "not asked by the news page"},
      {L"", kNewWindowUserInitiated, false, "not asked by the news page"},
      {L"file:///c:/windows/win.ini", kNewWindowUserInitiated, false, "not asked by the news page"},
      {L"https://127.0.0.1:9/newspage/article/2", kNewWindowUserInitiated | 0x4, true, ""},
  };
  for (const Case& c : cases) {
    why.clear();
    EXPECT_EQ(c.honoured, gate.MayOpenWindow(c.referrer, c.flags, 1000, &why)) << c.referrer << " " << c.flags;
    EXPECT_EQ(c.why, why) << c.referrer;
  }

  // The limit: kNewWindowsPerBurst within kNewWindowBurstMs (one honoured above at 1000).
  EXPECT_TRUE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 2000, &why));
  EXPECT_TRUE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 3000, &why));
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 3000 + i, &why));
  EXPECT_EQ("too many new windows", why);
  EXPECT_FALSE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 1000 + kNewWindowBurstMs - 1, &why));
  EXPECT_TRUE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 1000 + kNewWindowBurstMs, &why));
  EXPECT_FALSE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 1000 + kNewWindowBurstMs, &why));
  EXPECT_TRUE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 2000 + kNewWindowBurstMs, &why));

  // A top page of another origin asks nothing of the player's browser, even
  // with a frame of the news page's origin inside it.
  gate.Navigated(L"https://127.0.0.2:9/", true);
  gate.Navigated(kNews, false);
  EXPECT_FALSE(gate.MayOpenWindow(kNews, kNewWindowUserInitiated, 100000, &why));
  EXPECT_EQ("not asked by the news page", why);
}

}  // namespace
