#pragma once
// The entry names make_name_fixtures.py puts into every archive, and what a
// test needs to check them: shared by the archive reader tests and the
// whole-update tests of the release builder.
#include <windows.h>

#include <string>

namespace name_table {

struct Name {
  const char* key;
  const wchar_t* name;
  const char* gbk;  // the name in GBK where GBK can spell it
};

inline const Name kNames[] = {
    {"ascii", L"plain/readme.txt", "plain/readme.txt"},
    {"chinese", L"\u6570\u636e/\u8bf4\u660e.txt", "\xca\xfd\xbe\xdd/\xcb\xb5\xc3\xf7.txt"},
    {"latin", L"\u00fcn\u00efc\u00f6d\u00e9/caf\u00e9.txt", nullptr},
    {"kana", L"\u304b\u306a/\u30ab\u30bf\u30ab\u30ca.txt", "\xa4\xab\xa4\xca/\xa5\xab\xa5\xbf\xa5\xab\xa5\xca.txt"},
    {"emoji", L"emoji/\U0001F600.txt", nullptr},
};

inline std::string Utf8(const std::wstring& wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &bytes[0], length, nullptr, nullptr);
  bytes.resize(static_cast<size_t>(length) - 1);
  return bytes;
}

// The bytes read in the system's ANSI code page, as every reader reads names
// that declare no encoding.
inline std::wstring FromCodePage(const std::string& bytes) {
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

// What make_name_fixtures.py writes into the entry of that name.
inline std::string ExpectedContent(const std::wstring& name) {
  const std::string line = Utf8(name) + "\n";
  return line + line + line;
}

}  // namespace name_table
