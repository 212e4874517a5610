// Saved accounts in a real "./configload.ini" through the profile functions.
#include <windows.h>

#include <gtest/gtest.h>

#include "account/saved_accounts.h"
#include "account/token_protector.h"
#include "tests/support/scratch_folder.h"
#include "settings/profile_store.h"

namespace {

TEST(SavedAccountsFilesTest, AccountsSurviveARestartNewestFirst) {
  tessaria::test::ScratchFolder folder(tessaria::test::ScratchFolder::Current::Enter);
  const std::string chinese = "\xe6\xb3\xb0\xe8\x90\xa8";
  {
    SavedAccounts run1(SystemProfileStore(), UserDataProtection());
    run1.Load();
    for (const std::string& account : {std::string("10001"), chinese, std::string("30003"), std::string("40004")}) {
      EXPECT_TRUE(run1.SaveUsername(account, true));
    }
    run1.SaveRegistration("Uin=40004&token=abc&sign=s", "40004");
  }
  SavedAccounts run2(SystemProfileStore(), UserDataProtection());
  run2.Load();
  EXPECT_EQ((std::deque<std::string>{"40004", "10001", chinese}), run2.list());
  EXPECT_EQ("40004", run2.RegisteredUser());
  EXPECT_EQ("abc", run2.ReadRegistrationToken());
  // Kept with the user's data protection, not in the clear.
  char stored[1024] = {};
  GetPrivateProfileStringA("REGISTER", "1", "", stored, sizeof(stored), "./configload.ini");
  EXPECT_EQ(0, std::string(stored).compare(0, 4, kProtectedPrefix)) << stored;
  EXPECT_EQ(std::string::npos, std::string(stored).find("token="));
  wchar_t value[64] = {};
  GetPrivateProfileStringW(L"USERNAME", L"2", L"", value, 64, L"./configload.ini");
  EXPECT_EQ(std::wstring(L"\u6cf0\u8428"), value);
}

// The user's data protection adds its header before the Base64: the longest
// open text kept still reads back whole, and the next click signs in with its
// token instead of registering anew; one byte more is refused before anything
// is written.
TEST(SavedAccountsFilesTest, TheLongestOpenTextKeptReadsBackWholeAndALongerOneIsRefused) {
  tessaria::test::ScratchFolder folder(tessaria::test::ScratchFolder::Current::Enter);
  const std::string head = "Uin=40004&token=";
  const std::string tail = "&sign=s";
  const std::string token(kMaxSavedOpenTextBytes - head.size() - tail.size(), 'k');
  const std::string longest = head + token + tail;
  ASSERT_EQ(kMaxSavedOpenTextBytes, longest.size());
  {
    SavedAccounts saved(SystemProfileStore(), UserDataProtection());
    EXPECT_TRUE(saved.SaveRegistration(longest, "40004"));
  }
  SavedAccounts again(SystemProfileStore(), UserDataProtection());
  EXPECT_EQ(token, again.ReadRegistrationToken());
  EXPECT_EQ("40004", again.RegisteredUser());

  // A text longer than that: the earlier registration stays as it was.
  EXPECT_FALSE(again.SaveRegistration(head + token + "k" + tail, "50005"));
  EXPECT_EQ(token, again.ReadRegistrationToken());
  EXPECT_EQ("40004", again.RegisteredUser());
}

}  // namespace
