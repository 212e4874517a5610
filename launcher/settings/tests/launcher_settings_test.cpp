// Edition, channel, language and the text table of the launcher's settings.
#include "settings/launcher_settings.h"

#include <gtest/gtest.h>

#include "settings/tests/memory_profile_store.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "settings/language.h"

namespace {

using tessaria::test::ScratchFolder;

// Each case uses a fresh LauncherSettings. DevValue is the number the dev text starts with:
// leading blanks are skipped ("  12" gives 12), a minus sign is kept ("-5" gives -5), and text
// without a leading digit gives 0. The edition is overseas from 10 upward, so "9" stays domestic.
TEST(LauncherSettingsTest, DevValueDecidesTheEdition) {
  struct Case {
    const char* dev;
    int value;
    bool overseas;
  };
  for (const Case& c :
       {Case{"0", 0, false}, Case{"1", 1, false}, Case{"9", 9, false}, Case{"10", 10, true}, Case{"11", 11, true},
        Case{"abc", 0, false}, Case{"  12", 12, true}, Case{"", 0, false}, Case{"-5", -5, false}}) {
    LauncherSettings settings;
    settings.set_dev(c.dev);
    EXPECT_EQ(c.value, settings.DevValue()) << c.dev;
    EXPECT_EQ(c.overseas, settings.IsOverseas()) << c.dev;
  }
}

// ReadDev succeeds on an empty store and leaves "0". Only the OPTION key of kConfigBaseFile
// counts, and a long value is cut when read.
TEST(LauncherSettingsTest, ReadDevTakesTheKeyOfConfigbaseOrZero) {
  MemoryProfileStore store;
  LauncherSettings settings;
  EXPECT_TRUE(settings.ReadDev(store));
  EXPECT_EQ("0", settings.dev());
  store.Write(kConfigLoadFile, "OPTION", "dev", "5");  // not this file
  store.Write(kConfigBaseFile, "OPTION", "dev", "10");
  EXPECT_TRUE(settings.ReadDev(store));
  EXPECT_EQ("10", settings.dev());
  store.Write(kConfigBaseFile, "OPTION", "dev", "1234567890123");
  settings.ReadDev(store);
  EXPECT_EQ("123456789", settings.dev());  // at most 9 characters
}

// LoadApiid accepts a stored apiid only when every character is a digit. A missing key, an empty
// text, letters, path characters or a leading blank all give "110", and "1234567890" is cut to its
// first nine digits.
TEST(LauncherSettingsTest, ApiidIsDigitsOnly) {
  struct Case {
    const char* stored;  // null: no key
    const char* apiid;
  };
  for (const Case& c : {Case{nullptr, "110"}, Case{"400", "400"}, Case{"12a", "110"}, Case{"", "110"},
                        Case{"../../x", "110"}, Case{" 112", "110"}, Case{"1234567890", "123456789"}}) {
    MemoryProfileStore store;
    if (c.stored) store.Write(kConfigBaseFile, "OPTION", "apiid", c.stored);
    LauncherSettings settings;
    // Presetting "unset" shows that, in every case here, LoadApiid replaces the apiid, with "110"
    // when the stored value is refused, rather than keeping the earlier text.
    settings.SetApiid("unset");
    LoadApiid(store, &settings);
    EXPECT_EQ(c.apiid, settings.apiid()) << (c.stored ? c.stored : "(none)");
  }
}

// Among the cases, apiids 112, 113, 114, 131 and 132 are partners, each with a non-empty name
// other than "VUVOZ". The values 110, 111, 133 and 999 all share "VUVOZ".
TEST(LauncherSettingsTest, ChannelNameOfPartnersAndEveryoneElse) {
  struct Case {
    const char* apiid;
    bool partner;
  };
  for (const Case& c :
       {Case{"110", false}, Case{"999", false}, Case{"111", false}, Case{"112", true}, Case{"113", true},
        Case{"114", true}, Case{"131", true}, Case{"132", true}, Case{"133", false}}) {
    LauncherSettings settings;
    settings.SetApiid(c.apiid);
    if (c.partner) {
      EXPECT_NE("VUVOZ", settings.ChannelName()) << c.apiid;
      EXPECT_FALSE(settings.ChannelName().empty()) << c.apiid;
    } else {
      EXPECT_EQ("VUVOZ", settings.ChannelName()) << c.apiid;
    }
  }
  // Each partner has a name of its own.
  LauncherSettings a, b;
  // One partner from each group of cases, to show that partner names are not shared.
  a.SetApiid("112");
  b.SetApiid("132");
  EXPECT_NE(a.ChannelName(), b.ChannelName());
}

// DetectLanguage returns the code for a Windows language id and also stores it, which is why
// language() reads back the same value. An id with no entry of its own, such as 0x0415, falls back
// to code 1 with prefix "EN". Code 0 has the empty prefix.
TEST(LauncherSettingsTest, LanguageFromTheWindowsLanguage) {
  struct Case {
    std::uint16_t langId;
    int code;
    const char* prefix;
  };
  for (const Case& c :
       {Case{0x0804, 0, ""},     Case{0x1004, 0, ""},     Case{0x0404, 2, "TW"},   Case{0x0c04, 2, "TW"},
        Case{0x1404, 2, "TW"},   Case{0x7c04, 1, "EN"},   Case{0x0409, 1, "EN"},   Case{0x0809, 1, "EN"},
        Case{0x040c, 6, "FRA"},  Case{0x0407, 14, "GER"}, Case{0x0c0a, 4, "ESN"},  Case{0x0401, 7, "ARA"},
        Case{0x0410, 13, "ITA"}, Case{0x0411, 8, "JPN"},  Case{0x0412, 9, "KOR"},  Case{0x0416, 5, "PTB"},
        Case{0x0419, 11, "RUS"}, Case{0x041e, 3, "THA"},  Case{0x041f, 12, "TUR"}, Case{0x0421, 15, "IND"},
        Case{0x042a, 10, "VIE"}, Case{0x0415, 1, "EN"}}) {
    LauncherSettings settings;
    EXPECT_EQ(c.code, settings.DetectLanguage(c.langId)) << std::hex << c.langId;
    EXPECT_EQ(c.code, settings.language());
    EXPECT_STREQ(c.prefix, LanguagePrefix(c.code));
  }
  // The cases cover every code from 0 to 15, and LanguagePrefix returns null just outside that
  // range on both sides.
  EXPECT_EQ(nullptr, LanguagePrefix(16));
  EXPECT_EQ(nullptr, LanguagePrefix(-1));
}

// Writes a fresh CSV table into a scratch folder before each test. The language must be set before
// LoadTexts, because the column is chosen at load time.
class TextTableTest : public ::testing::Test {
 protected:
  // Two heading rows, then the texts; no column of its own for French.
  void SetUp() override {
    // The table exercises the parse rules the tests check: number 1 appears twice, one row has
    // quoted fields that hold a comma, and the file ends with a blank line.
    tessaria::test::WriteFile(Table(),
                              "No,Name,ENName,TWName\r\n"
                              "number,chinese,english,traditional\r\n"
                              "1,\xe8\xb4\xa6\xe5\x8f\xb7,Account,\xe5\xb8\xb3\xe8\x99\x9f\r\n"
                              "35,14,12,14\r\n"
                              "1,second,second,second\r\n"
                              "7,\"a, quoted\",\"b, quoted\",c\r\n"
                              "\r\n");
  }
  std::string Table() const { return folder_.Path("table.csv"); }

  // Expects the load to succeed and returns the settings by value, so each case works on its own
  // loaded table.
  LauncherSettings Loaded(int language, const std::string& path) {
    LauncherSettings settings;
    settings.set_language(language);
    EXPECT_TRUE(settings.LoadTexts(path, 1));
    return settings;
  }

  ScratchFolder folder_;
};

// The column read is the language prefix followed by "Name": code 0 reads Name, 1 reads ENName and
// 2 reads TWName. Codes 6 and 15 have no such column and get the English texts. Number 2 is
// absent, so the default comes back.
TEST_F(TextTableTest, EachLanguageReadsItsColumn) {
  struct Case {
    int language;
    std::string text1, text35, text7;
  };
  for (const Case& c : {Case{0, "\xe8\xb4\xa6\xe5\x8f\xb7", "14", "a, quoted"}, Case{1, "Account", "12", "b, quoted"},
                        Case{2, "\xe5\xb8\xb3\xe8\x99\x9f", "14", "c"},
                        Case{6, "Account", "12", "b, quoted"},      // no French column: English
                        Case{15, "Account", "12", "b, quoted"}}) {  // nor Indonesian
    const LauncherSettings settings = Loaded(c.language, Table());
    EXPECT_EQ(c.text1, settings.Text(1, "default")) << c.language;  // the first row of a number stays
    EXPECT_EQ(c.text35, settings.Text(35, "default")) << c.language;
    EXPECT_EQ(c.text7, settings.Text(7)) << c.language;
    EXPECT_EQ("default", settings.Text(2, "default")) << c.language;
    EXPECT_EQ(3u, settings.texts().size()) << c.language;  // headings and the blank line are no texts
  }
}

// FRAName serves code 6, whose prefix is FRA. Code 14 finds no column for its prefix and reads
// ENName instead.
TEST_F(TextTableTest, ALanguageWithItsOwnColumnReadsIt) {
  tessaria::test::WriteFile(folder_.Path("fr.csv"), "No,Name,ENName,FRAName\r\nno,cn,en,fr\r\n1,x,Account,Compte\r\n");
  EXPECT_EQ("Compte", Loaded(6, folder_.Path("fr.csv")).Text(1));
  EXPECT_EQ("Account", Loaded(14, folder_.Path("fr.csv")).Text(1));
}

// Loads the table shipped with the launcher. Number 2 differs between the Chinese columns and
// English, and code 10 gets the English text.
TEST_F(TextTableTest, TheShippedTableServesEveryLanguage) {
  const std::string shipped = tessaria::test::SourcePath("launcher/pluginres/pebblet_ui_def_back.csv");
  struct Case {
    int language;
    const char* text2;
  };
  for (const Case& c : {Case{0, "\xe8\xaf\xb7\xe8\xbe\x93\xe5\x85\xa5\xe5\xaf\x86\xe7\xa0\x81"},  // 请输入密码
                        Case{1, "Password"}, Case{2, "\xe8\xab\x8b\xe8\xbc\xb8\xe5\x85\xa5\xe5\xaf\x86\xe7\xa2\xbc"},
                        Case{10, "Password"}}) {
    const LauncherSettings settings = Loaded(c.language, shipped);
    EXPECT_EQ(c.text2, settings.Text(2)) << c.language;
    EXPECT_FALSE(settings.Text(35).empty()) << c.language;   // the font size
    EXPECT_EQ(0u, settings.texts().count(0)) << c.language;  // no heading row became a text
  }
}

// A load that fails returns false and leaves the table empty, so Text returns the caller's
// default.
TEST_F(TextTableTest, AMissingTableLeavesEveryDefault) {
  LauncherSettings settings;
  settings.set_language(1);
  EXPECT_FALSE(settings.LoadTexts(folder_.Path("missing.csv"), 1));
  EXPECT_TRUE(settings.texts().empty());
  EXPECT_EQ("14", settings.Text(35, "14"));
}

}  // namespace
