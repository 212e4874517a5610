// The engine's Chinese texts are the GBK bytes of their Unicode texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "report/engine_texts.h"

namespace {

// The buffer starts zeroed, so the converted bytes end at their terminator within 256 bytes.
std::string Gbk(const wchar_t* text) {
  char bytes[256] = {};
  WideCharToMultiByte(936, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

// Fails unless the process's ANSI code page is 936, the GBK code page the byte constants are
// checked against.
TEST(CodePage, HostRunsWithTheGbkCodePage) { EXPECT_EQ(GetACP(), 936u); }

TEST(CodePage, ChineseTextsAreGbkBytes) {
  using namespace engine_texts;
  const struct {
    const char* bytes;
    const wchar_t* text;
  } cases[] = {
      {kConnecting, L"正在连接更新资源..."},
      {kLogCheckGameContent, L"开始检查游戏内容"},
      {kLogUpdateGameContent, L"开始更新游戏内容"},
      {kLogCheckGameFiles, L"开始检查游戏文件"},
      {kStartGameZh, L"启动游戏"},
      {kUpdatingZh, L"正在为您更新泰萨利亚..."},
      {kUpdatingPercentZh, L"正在为您更新泰萨利亚，进度%d%%"},
      {kUnzipProgressZh, L"解压进度(%d / %d)..."},
      {kScanningZh, L"扫描需要更新的文件: %d/%d"},
      {kUpdatingFilesZh, L"正在更新文件..."},
      {kLogCheckAllFiles, L"开始检查全部游戏文件"},
      {kCheckDoneZh, L"游戏文件检查完成，修复了 %d 个文件"},
  };
  // Each engine constant must equal the GBK conversion of its Unicode text, byte for byte.
  for (const auto& c : cases) EXPECT_EQ(std::string(c.bytes), Gbk(c.text));
}

// ByLanguage returns its first text for 9 and the English one for 10.
TEST(CodePage, LanguageRuleSwitchesAtTen) {
  EXPECT_STREQ(engine_texts::ByLanguage(9, engine_texts::kStartGameZh, engine_texts::kStartGameEn),
               engine_texts::kStartGameZh);
  EXPECT_STREQ(engine_texts::ByLanguage(10, engine_texts::kStartGameZh, engine_texts::kStartGameEn), "start game");
}

}  // namespace
