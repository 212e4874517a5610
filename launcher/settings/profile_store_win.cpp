/*
 * Implements ProfileStore on the Windows private-profile functions. The narrow calls pass strings
 * straight to the "A" functions, while the wide calls convert UTF-8 to UTF-16 going in and back to
 * UTF-8 coming out. SystemProfileStore returns one function-local static instance built on first
 * use. Nothing is cached, so every call goes to the file.
 */
#include <windows.h>

#include <vector>

#include "services/text/utf_conversion.h"
#include "settings/profile_store.h"

namespace {

class Win32ProfileStore : public ProfileStore {
 public:
  std::string Read(const std::string& file, const std::string& section, const std::string& key, const std::string& def,
                   int size) override {
    // A size below 1 would mean an empty buffer, so the result is empty text rather than def.
    if (size < 1) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                                  static_cast<DWORD>(size), file.c_str());
    // The returned length excludes the terminating zero, so the string holds exactly the copied
    // bytes, at most size - 1.
    return std::string(buffer.data(), length);
  }

  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) override {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
  }

  std::vector<std::string> ReadSectionValuesWide(const std::string& file, const std::string& section,
                                                 int maxChars) override {
    std::vector<std::string> values;
    // Below two characters there is no room for an entry and the closing zeros, so the list stays
    // empty.
    if (maxChars < 2) return values;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(maxChars), L'\0');
    const DWORD length = GetPrivateProfileSectionW(Utf8ToWide(section).c_str(), buffer.data(),
                                                   static_cast<DWORD>(maxChars), Utf8ToWide(file).c_str());
    // Entries are zero-terminated one after the other; a cut section ends
    // with two zeros inside the buffer.
    for (DWORD at = 0; at < length && buffer[at] != L'\0';) {
      const wchar_t* entry = buffer.data() + at;
      // Bounded by what is left of length, so a cut last entry that lacks its zero is not read
      // past the copied text.
      const std::size_t entryLength = wcsnlen(entry, length - at);
      const wchar_t* equals = wmemchr(entry, L'=', entryLength);
      // An entry without "=" is skipped; "a=b=c" gives "b=c".
      if (equals)
        values.push_back(
            WideToUtf8(std::wstring(equals + 1, entryLength - static_cast<std::size_t>(equals + 1 - entry))));
      at += static_cast<DWORD>(entryLength) + 1;
    }
    return values;
  }

  bool WriteWide(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& utf8Value) override {
    return WritePrivateProfileStringW(Utf8ToWide(section).c_str(), Utf8ToWide(key).c_str(),
                                      Utf8ToWide(utf8Value).c_str(), Utf8ToWide(file).c_str()) != FALSE;
  }
};

}  // namespace

ProfileStore& SystemProfileStore() {
  static Win32ProfileStore store;
  return store;
}
