// Windows build of GbkToUtf8: the system conversions (code page 936, then UTF-8).
#include "services/gbk_conversion.h"
#include "services/system_text_conversion.h"

std::string GbkToUtf8(const std::string& gbk) { return Utf16ToUtf8System(GbkToUtf16(gbk)); }
