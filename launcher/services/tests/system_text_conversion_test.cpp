/*
 * Checks the Windows code-page conversions on one GBK text and its UTF-16 and UTF-8 forms, that a
 * 5000-byte text converts whole, and that empty input gives empty output.
 */
#include "services/text/system_text_conversion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "services/text/gbk_conversion.h"

namespace {

// The Ansi conversions below are expected to match the GBK ones, which holds only while the ANSI
// code page is 936.
TEST(SystemTextConversionTest, RunsUnderTheChineseAnsiCodePage) { EXPECT_EQ(GetACP(), 936u); }

TEST(SystemTextConversionTest, ConvertsGbkAnsiAndUtf8) {
  const std::string gbk = "\xd6\xd0\xce\xc4";  // 中文
  EXPECT_EQ(GbkToUtf16(gbk), L"\x4e2d\x6587");
  EXPECT_EQ(AnsiToUtf16(gbk), L"\x4e2d\x6587");
  EXPECT_EQ(Utf16ToAnsi(L"\x4e2d\x6587"), gbk);
  EXPECT_EQ(Utf16ToUtf8System(L"\x4e2d\x6587"), "\xe4\xb8\xad\xe6\x96\x87");
  EXPECT_EQ(GbkToUtf8(gbk), "\xe4\xb8\xad\xe6\x96\x87");
  const std::string longText(5000, 'a');
  EXPECT_EQ(AnsiToUtf16(longText).size(), 5000u);  // whole texts, no 200-unit cut
  EXPECT_EQ(GbkToUtf16(""), L"");
}

}  // namespace
