#pragma once
// The launcher's process-wide settings: language, channel (apiid), edition
// (dev) and the user-interface texts by number.
#include <cstdint>
#include <map>
#include <string>

#include "settings/language.h"

class ProfileStore;

// The user-interface texts by text number.
using UiTextTable = std::map<std::int32_t, std::string>;

constexpr char kDefaultApiid[] = "110";
constexpr char kDefaultDev[] = "0";
constexpr char kUiTextTableFile[] = "./pluginres/pebblet_ui_def_back.csv";

class LauncherSettings {
 public:
  // Key "dev" of [OPTION] in "./configbase.ini" (default "0", at most 9
  // characters). Always true.
  bool ReadDev(ProfileStore& store);
  void SetApiid(const std::string& apiid) { apiid_ = apiid; }
  // From the Windows user default language (Windows build only).
  int DetectLanguage();
  // The same for a given Windows language identifier.
  int DetectLanguage(std::uint16_t langId);
  // Fills the texts from the CSV table at path in the column of the language
  // (UTF-8 when flag is 1, else GBK). False when the file cannot be read.
  bool LoadTexts(const std::string& path, int flag);

  // The text under number, or def when the table has none.
  std::string Text(std::int32_t number, const std::string& def = std::string()) const;

  // dev as a decimal integer is above 9: English splash and the overseas
  // endpoints.
  bool IsOverseas() const { return DevValue() > 9; }
  // dev as a decimal integer (leading blanks skipped, 0 when it is no number).
  int DevValue() const;
  // The channel that prefixes the account in the open string.
  std::string ChannelName() const;
  int language() const { return language_; }

  const std::string& apiid() const { return apiid_; }
  const std::string& dev() const { return dev_; }
  const UiTextTable& texts() const { return texts_; }
  void set_language(int code) { language_ = code; }
  void set_dev(const std::string& dev) { dev_ = dev; }

 private:
  std::int32_t language_ = kLanguageEnglish;
  std::string apiid_ = kDefaultApiid;
  std::string dev_ = kDefaultDev;
  UiTextTable texts_;
};

// Key "apiid" of [OPTION] in "./configbase.ini" (default "110", at most 9
// characters). The apiid goes into paths and requests, so only digits are
// accepted: anything else is logged and replaced by the default.
std::string ReadApiidSetting(ProfileStore& store);

// Reads the apiid into the settings.
void LoadApiid(ProfileStore& store, LauncherSettings* settings);

// True for 1 or more ASCII digits and nothing else.
bool IsDigitsOnly(const std::string& text);
