// Where the launcher's windows take their texts (by number, from the UI text
// table) and the language code from. The program points this at its
// settings at start-up; tests give their own tables. Until a source is set,
// every text is its fallback and the language is 1 (English).
#pragma once
#include <functional>
#include <string>

struct UiTextSource {
  std::function<std::wstring(int number, const std::wstring& fallback)> text;
  std::function<int()> language;
};

void SetUiTextSource(UiTextSource source);
std::wstring UiText(int number, const std::wstring& fallback = std::wstring());
int UiLanguage();
