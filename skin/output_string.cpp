#include "skin/output_string.h"
#include <cstdarg>
#include <cwchar>
#include <windows.h>

void OutputString(const wchar_t* format, ...) {
  wchar_t text[1024];
  va_list args;
  va_start(args, format);
  int written = _vsnwprintf(text, 1023, format, args);
  va_end(args);
  text[written < 0 ? 1023 : written] = L'\0';  // a text too long is cut, never unterminated
  ::OutputDebugStringW(text);
}
