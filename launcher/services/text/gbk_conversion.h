#pragma once
#include <string>

// GBK (code page 936) text to UTF-8. Built from the Windows conversion
// functions in the Windows tree and from iconv in the native tree, so that the
// portable code that needs it (the CSV parser) runs in both. Bytes that are not
// valid GBK become U+FFFD (Windows) or are skipped (iconv); the conversion never
// fails as a whole.
std::string GbkToUtf8(const std::string& gbk);
