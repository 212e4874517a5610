#include "settings/language.h"

namespace {

// Primary language and sub-language numbers of Windows language identifiers.
constexpr int kChinese = 0x04;
constexpr int kSubTaiwan = 0x01, kSubPrc = 0x02, kSubHongKong = 0x03, kSubSingapore = 0x04, kSubMacau = 0x05;

struct PrimaryCode {
  int primary;
  int code;
};
constexpr PrimaryCode kPrimaryCodes[] = {
    {0x01, 7},   // Arabic
    {0x07, 14},  // German
    {0x0a, 4},   // Spanish
    {0x0c, 6},   // French
    {0x10, 13},  // Italian
    {0x11, 8},   // Japanese
    {0x12, 9},   // Korean
    {0x16, 5},   // Portuguese
    {0x19, 11},  // Russian
    {0x1e, 3},   // Thai
    {0x1f, 12},  // Turkish
    {0x21, 15},  // Indonesian
    {0x2a, 10},  // Vietnamese
};

constexpr const char* kPrefixes[] = {"",    "EN",  "TW",  "THA", "ESN", "PTB", "FRA", "ARA",
                                     "JPN", "KOR", "VIE", "RUS", "TUR", "ITA", "GER", "IND"};

}  // namespace

int LanguageFromLangId(std::uint16_t langId) {
  const int primary = langId & 0x3ff;
  const int sub = langId >> 10;
  if (primary == kChinese) {
    if (sub == kSubPrc || sub == kSubSingapore) return 0;
    if (sub == kSubTaiwan || sub == kSubHongKong || sub == kSubMacau) return 2;
    return 1;
  }
  for (const PrimaryCode& entry : kPrimaryCodes) {
    if (entry.primary == primary) return entry.code;
  }
  return 1;
}

const char* LanguagePrefix(int code) {
  if (code < 0 || code >= static_cast<int>(sizeof kPrefixes / sizeof kPrefixes[0])) return nullptr;
  return kPrefixes[code];
}
