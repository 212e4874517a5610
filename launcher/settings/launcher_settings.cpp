/*
 * Fills LauncherSettings from configbase.ini through a ProfileStore, from a Windows language
 * identifier and from a CSV text table. LoadTexts reads language_ to choose its column, so the
 * language must be set before the table is loaded. DevValue and ChannelName parse the stored
 * strings again at every call.
 */
#include "settings/launcher_settings.h"

#include <cstdlib>

#include "services/text/csv_parser.h"
#include "services/log/logger.h"
#include "settings/language.h"
#include "settings/partner_channels.h"
#include "settings/profile_store.h"

namespace {

constexpr int kShortValueSize = 10;  // at most 9 characters

// With atoi, "12abc" gives 12 and text without a leading number gives 0.
int LeadingInteger(const std::string& text) { return std::atoi(text.c_str()); }

void LogWarning(const std::string& line) {
  if (Logger* logger = Logger::Instance()) logger->Log(line, kLogWarning);
}

}  // namespace

bool LauncherSettings::ReadDev(ProfileStore& store) {
  dev_ = store.Read(kConfigBaseFile, kOptionSection, "dev", kDefaultDev, kShortValueSize);
  return true;
}

int LauncherSettings::DetectLanguage(std::uint16_t langId) {
  language_ = LanguageFromLangId(langId);
  return language_;
}

bool LauncherSettings::LoadTexts(const std::string& path, int flag) {
  TESSA::CSVParser table;
  if (!table.Load(path, flag)) return false;
  const char* prefix = LanguagePrefix(language_);
  // Code 0 gives "Name" and code 1 gives "ENName"; a code outside the table also falls to
  // "ENName".
  std::string column = std::string(prefix ? prefix : "EN") + "Name";
  // Languages beyond the first three fall back to English when the table has
  // no column of their own.
  if (language_ > kLanguageTraditionalChinese && !table.HasColumn(column)) column = "ENName";
  // Rows 0 and 1 are headings.
  for (int row = 2; row < table.RowCount(); ++row) {
    const std::string number = table.Cell(row, "No");
    if (number.empty()) continue;  // a blank line, not a text
    // emplace keeps the first row for a repeated number and never replaces texts from an earlier
    // load.
    texts_.emplace(LeadingInteger(number), table.Cell(row, column));
  }
  return true;
}

std::string LauncherSettings::Text(std::int32_t number, const std::string& def) const {
  const auto found = texts_.find(number);
  return found == texts_.end() ? def : found->second;
}

int LauncherSettings::DevValue() const { return LeadingInteger(dev_); }

std::string LauncherSettings::ChannelName() const { return PartnerChannelName(LeadingInteger(apiid_)); }

// Compares each byte with '0' to '9' only, so signs, blanks and non-ASCII digits fail.
bool IsDigitsOnly(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string ReadApiidSetting(ProfileStore& store) {
  const std::string apiid = store.Read(kConfigBaseFile, kOptionSection, "apiid", kDefaultApiid, kShortValueSize);
  // Empty text or a value like "11a" fails the check and falls back to the default.
  if (IsDigitsOnly(apiid)) return apiid;
  LogWarning("apiid \"" + apiid + "\" in configbase.ini is not a number; using " + kDefaultApiid);
  return kDefaultApiid;
}

void LoadApiid(ProfileStore& store, LauncherSettings* settings) { settings->SetApiid(ReadApiidSetting(store)); }
