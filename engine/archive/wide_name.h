#pragma once
// Archive entry names between the Unicode the file system is called with and
// the code-page bytes the engine's reports and logs carry.
#include <string>

namespace archive {

// The name as UTF-16: from UTF-8 when `utf8`, else from the system's ANSI
// code page. False for bytes that are not valid in that encoding.
bool WidenName(const std::string& bytes, bool utf8, std::wstring* wide);

// The name in the system's ANSI code page, for progress reports and messages;
// characters the code page lacks become "?".
std::string CodePageName(const std::wstring& wide);

}  // namespace archive
