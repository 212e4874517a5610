// Windows build of GbkToUtf8: the system conversions (code page 936, then UTF-8).
#include "services/text/gbk_conversion.h"
#include "services/text/system_text_conversion.h"

std::string GbkToUtf8(const std::string& gbk) { return Utf16ToUtf8System(GbkToUtf16(gbk)); }
