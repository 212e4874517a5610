/*
 * Turns a Windows language identifier into a launcher language code, and a language code into its
 * text-table column prefix. For Chinese the sub-language picks simplified or traditional. Other
 * primary languages go through a lookup table, and anything not listed becomes English.
 */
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
    {0x01, kLanguageArabic},      // Arabic
    {0x07, kLanguageGerman},      // German
    {0x0a, kLanguageSpanish},     // Spanish
    {0x0c, kLanguageFrench},      // French
    {0x10, kLanguageItalian},     // Italian
    {0x11, kLanguageJapanese},    // Japanese
    {0x12, kLanguageKorean},      // Korean
    {0x16, kLanguagePortuguese},  // Portuguese
    {0x19, kLanguageRussian},     // Russian
    {0x1e, kLanguageThai},        // Thai
    {0x1f, kLanguageTurkish},     // Turkish
    {0x21, kLanguageIndonesian},  // Indonesian
    {0x2a, kLanguageVietnamese},  // Vietnamese
};

// Indexed by LanguageCode, so the order must follow the enum's numbering: entry 3, "THA", is
// kLanguageThai and entry 15, "IND", is kLanguageIndonesian.
constexpr const char* kPrefixes[] = {"",    "EN",  "TW",  "THA", "ESN", "PTB", "FRA", "ARA",
                                     "JPN", "KOR", "VIE", "RUS", "TUR", "ITA", "GER", "IND"};

}  // namespace

int LanguageFromLangId(std::uint16_t langId) {
  // For example, 0x0804 splits into primary 0x04 (Chinese) and sub 0x02 (PRC), giving 0. 0x0411
  // has primary 0x11 and comes out as Japanese, 8.
  const int primary = langId & 0x3ff;
  const int sub = langId >> 10;
  if (primary == kChinese) {
    if (sub == kSubPrc || sub == kSubSingapore) return kLanguageSimplifiedChinese;
    if (sub == kSubTaiwan || sub == kSubHongKong || sub == kSubMacau) return kLanguageTraditionalChinese;
    return kLanguageEnglish;
  }
  for (const PrimaryCode& entry : kPrimaryCodes) {
    if (entry.primary == primary) return entry.code;
  }
  return kLanguageEnglish;
}

const char* LanguagePrefix(int code) {
  if (code < 0 || code >= static_cast<int>(sizeof kPrefixes / sizeof kPrefixes[0])) return nullptr;
  return kPrefixes[code];
}
