#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host_options.h"
#include "progress_printer.h"

namespace {

TEST(HostOptions, ParsesAndRejects) {
  const HostOptions options = ParseHostOptions(
      {"--data", "baseinfo=QQ**", "--regamestart", "a=1", "--regamestart", "b=2", "--time-limit", "1500"});
  EXPECT_TRUE(options.valid);
  EXPECT_EQ(options.data, "baseinfo=QQ**");
  EXPECT_EQ(options.reGameStart, (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(options.timeLimitMs, 1500u);
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--time-limit", "x"}, {"--data"}, {"--what"}}) {
    EXPECT_FALSE(ParseHostOptions(bad).valid) << bad[0];
  }
}

TEST(ProgressPrinter, PrintsEachChangeOnceAsUtf8) {
  EXPECT_EQ(GbkToUtf8("\xC6\xF4\xB6\xAF\xD3\xCE\xCF\xB7"), "\xE5\x90\xAF\xE5\x8A\xA8\xE6\xB8\xB8\xE6\x88\x8F");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ProgressPrinter printer(out);
  printer.Update("", 0.0f);
  printer.Update("", 0.0f);
  printer.Update("\xC6\xF4\xB6\xAF", 0.0f);
  printer.Update("\xC6\xF4\xB6\xAF", 0.25f);
  std::rewind(out);
  char buffer[256] = {};
  const size_t read = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, read),
            "text: \nstep: 0.0000\ntext: \xE5\x90\xAF\xE5\x8A\xA8\nstep: 0.2500\n");
}

}  // namespace
