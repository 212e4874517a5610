#pragma once
// The launcher's language codes and the text-table column each selects.
#include <cstdint>

// The launcher's language codes.
enum LanguageCode : int {
  kLanguageSimplifiedChinese = 0,
  kLanguageEnglish = 1,
  kLanguageTraditionalChinese = 2,
  kLanguageThai = 3,
  kLanguageSpanish = 4,
  kLanguagePortuguese = 5,
  kLanguageFrench = 6,
  kLanguageArabic = 7,
  kLanguageJapanese = 8,
  kLanguageKorean = 9,
  kLanguageVietnamese = 10,
  kLanguageRussian = 11,
  kLanguageTurkish = 12,
  kLanguageItalian = 13,
  kLanguageGerman = 14,
  kLanguageIndonesian = 15,
};

// The code for a Windows language identifier (primary language in the low 10
// bits, sub-language above): Chinese depends on the region (PRC and Singapore
// 0; Taiwan, Hong Kong and Macau 2; any other 1); thirteen other languages
// have their own code; everything else is English (1).
int LanguageFromLangId(std::uint16_t langId);

// The column prefix of a code ("" for 0, "EN" for 1, "TW" for 2, ...); null for
// a code outside 0 to 15.
const char* LanguagePrefix(int code);
