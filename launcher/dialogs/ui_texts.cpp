/*
 * A single function-local source holds the text and language callbacks; each lookup answers its
 * fallback when its callback is empty.
 */
#include "dialogs/ui_texts.h"

namespace {
UiTextSource& Source() {
  static UiTextSource source;
  return source;
}
}  // namespace

void SetUiTextSource(UiTextSource source) { Source() = std::move(source); }

std::wstring UiText(int number, const std::wstring& fallback) {
  return Source().text ? Source().text(number, fallback) : fallback;
}

int UiLanguage() { return Source().language ? Source().language() : 1; }
