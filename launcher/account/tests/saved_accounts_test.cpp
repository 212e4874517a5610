// The three most recent accounts and the last registration in the INI store.
#include "account/saved_accounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "account/token_protector.h"
#include "settings/tests/memory_profile_store.h"
#include "tests/support/scratch_folder.h"
#include "services/crypto/open_text_seal.h"

namespace {

using Accounts = std::vector<std::string>;

// Stands in for the user's data protection: hex digits behind a mark, and a
// form that does not carry the mark cannot be opened.
class HexProtector : public TokenProtector {
 public:
  // The form is "hex." followed by two lower-case hex digits per byte, so "ab" becomes "hex.6162"
  // and stored values can be compared exactly.
  std::string Protect(const std::string& text) const override {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "hex.";
    for (const unsigned char c : text) {
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    return out;
  }
  bool Unprotect(const std::string& form, std::string* text) const override {
    // The mark has four characters, so any form made by Protect has even length; a form without
    // the mark or of odd length is refused.
    if (form.compare(0, 4, "hex.") != 0 || form.size() % 2 != 0) return false;
    text->clear();
    for (std::size_t i = 4; i + 1 < form.size(); i += 2)
      text->push_back(static_cast<char>(std::stoi(form.substr(i, 2), nullptr, 16)));
    return true;
  }
};
const HexProtector kProtector;

Accounts List(const SavedAccounts& saved) { return Accounts(saved.list().begin(), saved.list().end()); }

// Keys "0", "1", "2" of [USERNAME] ("<missing>" where there is none).
Accounts FileKeys(const MemoryProfileStore& store) {
  Accounts keys;
  for (const char* key : {"0", "1", "2"}) keys.push_back(store.Value(kConfigLoadFile, "USERNAME", key));
  return keys;
}

TEST(SavedAccountsTest, SavesKeepTheThreeMostRecentAccounts) {
  struct Case {
    const char* what;
    Accounts inFile;  // keys "0", "1", "2" before the start
    Accounts saves;
    Accounts fileAfter;
    Accounts listAfter;
  };
  const std::string m = "<missing>";
  // In the four-save case, each save writes itself to "0" and the list's first two entries to "1"
  // and "2". After D the file holds D, A, B, while the list, which has dropped A, holds B, C, D.
  for (const Case& c : {
           // Trace: X, Y, Z load as the list. Saving N writes N to "0", list_[0] X to "1" and
           // list_[1] Y to "2"; the list of three then takes N and drops X, giving Y, Z, N.
           Case{"a full file from an earlier run", {"X", "Y", "Z"}, {"N"}, {"N", "X", "Y"}, {"Y", "Z", "N"}},
           Case{"four saves in one run", {}, {"A", "B", "C", "D"}, {"D", "A", "B"}, {"B", "C", "D"}},
           Case{"a key 2 beyond the list stays", {"X"}, {"N"}, {"N", "X", m}, {"X", "N"}},
           Case{"a known account changes nothing", {"X", "Y"}, {"Y"}, {"X", "Y", m}, {"X", "Y"}},
           Case{"an empty account is not saved", {}, {""}, {m, m, m}, {}},
       }) {
    MemoryProfileStore store;
    for (std::size_t i = 0; i < c.inFile.size(); ++i) {
      store.WriteWide(kConfigLoadFile, "USERNAME", std::to_string(i), c.inFile[i]);
    }
    // Load must not read a "2" from another section. [USERNAME]'s "2" stays missing because the
    // list held one entry when N was saved.
    if (c.inFile.size() == 1) store.WriteWide(kConfigLoadFile, "OTHER", "2", "elsewhere");
    SavedAccounts saved(store, kProtector);
    saved.Load();
    EXPECT_EQ(c.inFile, List(saved)) << c.what;
    // Return values are not checked here; refused saves show only through the unchanged file and
    // list.
    for (const std::string& account : c.saves) saved.SaveUsername(account, true);
    EXPECT_EQ(c.fileAfter, FileKeys(store)) << c.what;
    EXPECT_EQ(c.listAfter, List(saved)) << c.what;
  }
}

TEST(SavedAccountsTest, NothingIsSavedWhenRememberingIsOff) {
  MemoryProfileStore store;
  SavedAccounts saved(store, kProtector);
  EXPECT_FALSE(saved.SaveUsername("10001", false));
  // The refusal comes before any store write, so the write count stays zero.
  EXPECT_EQ(0, store.writes());
  EXPECT_TRUE(saved.list().empty());
  EXPECT_TRUE(saved.SaveUsername("10001", true));
  EXPECT_FALSE(saved.SaveUsername("10001", true));
}

TEST(SavedAccountsTest, RegistrationIsProtectedAndItsTokenReadBack) {
  MemoryProfileStore store;
  SavedAccounts saved(store, kProtector);
  EXPECT_EQ("", saved.ReadRegistrationToken());
  EXPECT_EQ("", saved.RegisteredUser());
  saved.SaveRegistration("Uin=4242&token=t0k3n&sign=abc", "4242");
  const std::string sealed = store.Value(kConfigLoadFile, "REGISTER", "1");
  EXPECT_EQ(std::string::npos, sealed.find("t0k3n"));  // not in the clear
  // The stored value is the prefix followed by exactly what Protect returned.
  EXPECT_EQ(std::string(kProtectedPrefix) + kProtector.Protect("Uin=4242&token=t0k3n&sign=abc"), sealed);
  EXPECT_EQ("4242", saved.RegisteredUser());
  EXPECT_EQ("t0k3n", saved.ReadRegistrationToken());

  // An empty open text keeps the sealed one; the account is replaced.
  saved.SaveRegistration("", "5353");
  EXPECT_EQ(sealed, store.Value(kConfigLoadFile, "REGISTER", "1"));
  EXPECT_EQ("5353", saved.RegisteredUser());
}

// A value of the older sealed form is read once and written back protected;
// a protected value that cannot be opened here gives no token.
TEST(SavedAccountsTest, AnOldSealedRegistrationIsRewrittenProtected) {
  MemoryProfileStore store;
  // SealOpenText gives the older form without the prefix, so the first read goes through
  // UnsealOpenText and rewrites the value.
  store.Write(kConfigLoadFile, "REGISTER", "1", SealOpenText("Uin=77&token=old7&sign=s"));
  SavedAccounts saved(store, kProtector);
  EXPECT_EQ("old7", saved.ReadRegistrationToken());
  EXPECT_EQ(std::string(kProtectedPrefix) + kProtector.Protect("Uin=77&token=old7&sign=s"),
            store.Value(kConfigLoadFile, "REGISTER", "1"));
  EXPECT_EQ("old7", saved.ReadRegistrationToken());

  store.Write(kConfigLoadFile, "REGISTER", "1", std::string(kProtectedPrefix) + "copied-from-elsewhere");
  // The prefix is present but the rest lacks the "hex." mark, so Unprotect fails and no token is
  // given.
  EXPECT_EQ("", saved.ReadRegistrationToken());
}

TEST(SavedAccountsTest, TokenOfOddOpenTexts) {
  struct Case {
    const char* openText;
    const char* token;
  };
  // The token runs from 7 characters after the first "&" to the next "&", whatever those
  // characters are. "Uin=1&tok" has its "&" at 5, and 5 + 7 exceeds its 9 characters, so it gives
  // none. "Uin=1&token=" ends exactly at 12 and gives an empty token. "&token=a&b&c" stops at the
  // "&" after "a".
  for (const Case& c : {Case{"Uin=1&token=last", "last"}, Case{"no amp", ""}, Case{"Uin=1&tok", ""},
                        Case{"Uin=1&token=", ""}, Case{"&token=a&b&c", "a"}}) {
    MemoryProfileStore store;
    SavedAccounts saved(store, kProtector);
    saved.SaveRegistration(c.openText, "1");
    EXPECT_EQ(c.token, saved.ReadRegistrationToken()) << c.openText;
  }
  MemoryProfileStore broken;
  broken.Write(kConfigLoadFile, "REGISTER", "1", "!!not base64!!");
  // Without the prefix the value goes to UnsealOpenText; this text yields no token, and
  // register_username was never written.
  EXPECT_EQ("", SavedAccounts(broken, kProtector).ReadRegistrationToken());
  EXPECT_EQ("", SavedAccounts(broken, kProtector).RegisteredUser());
}

TEST(SavedAccountsTest, RegisteredUserIsReadWithAtMost29Characters) {
  MemoryProfileStore store;
  store.Write(kConfigLoadFile, "REGISTER", "register_username", std::string(40, '7'));
  // RegisteredUser reads with a buffer of 30, so 40 stored characters come back as 29.
  EXPECT_EQ(std::string(29, '7'), SavedAccounts(store, kProtector).RegisteredUser());
}

// Runs in <scratch>/game, so that the list lies at "./../tessariadata<apiid>".
class GameAccountListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writing game/keep creates the game folder to enter, so "./.." in GameAccountListPath
    // resolves to the scratch root where WriteList puts the lists.
    tessaria::test::WriteFile(root_.Path("game/keep"), "");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::u8path(root_.Path("game")));
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  void WriteList(const std::string& apiid, const std::string& text) {
    tessaria::test::WriteFile(root_.Path("tessariadata" + apiid + "/data/account/micro_account.txt"), text);
  }

  tessaria::test::ScratchFolder root_;
  std::filesystem::path previous_;
};

TEST_F(GameAccountListTest, ExactLinesOfTheGamesList) {
  const std::string long29(29, '3');
  // The list has a CRLF line, an LF line, a 31-character line read as the pieces long29 and "44",
  // and a last line without a line end.
  WriteList("110", "10001\r\n20002\n" + long29 + "44\nlast");
  struct Case {
    std::string account;
    const char* apiid;
    bool found;
  };
  for (const Case& c : {Case{"10001", "110", true}, Case{"20002", "110", true}, Case{"last", "110", true},
                        Case{"1000", "110", false}, Case{"10001\r", "110", false}, Case{long29, "110", true},
                        Case{"44", "110", true},  // the rest of a line over 29 characters
                        Case{long29 + "44", "110", false}, Case{"10001", "111", false},  // no list for that channel
                        Case{"10001", "../x", false}}) {
    // A lookup must equal a whole line or piece. "1000" misses, "10001\r" misses because the CR is
    // dropped from the line, and "../x" is refused for not being all digits.
    EXPECT_EQ(c.found, IsAccountInGameList(c.account, c.apiid)) << c.account << " " << c.apiid;
  }
}

}  // namespace
