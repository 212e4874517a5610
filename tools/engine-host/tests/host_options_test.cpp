/*
 * Tests the option parser and ProgressPrinter's output through HostOutput. The printer writes into
 * a temporary file that is then read back, with a hand-stepped clock for the timestamps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/engine-host/host_options.h"
#include "tools/engine-host/progress_printer.h"

namespace {

TEST(HostOptions, ParsesAndRejects) {
  EXPECT_FALSE(ParseHostOptions({}).timestamps);
  // Repeated --regamestart values are kept in order.
  const HostOptions options = ParseHostOptions({"--data", "baseinfo=QQ**", "--regamestart", "a=1", "--timestamps",
                                                "--regamestart", "b=2", "--time-limit", "1500", "--stop-when-exists",
                                                "data\\part.bin", "--repair", "--stall-limit", "20000"});
  EXPECT_TRUE(options.valid);
  EXPECT_TRUE(options.repair);
  EXPECT_FALSE(ParseHostOptions({}).repair);
  EXPECT_EQ(options.stopWhenExists, "data\\part.bin");
  EXPECT_EQ(ParseHostOptions({}).stopWhenExists, "");
  EXPECT_TRUE(options.timestamps);
  EXPECT_EQ(options.data, "baseinfo=QQ**");
  EXPECT_EQ(options.reGameStart, (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(options.timeLimitMs, 1500u);
  EXPECT_EQ(options.stallLimitMs, 20000u);
  EXPECT_EQ(ParseHostOptions({}).stallLimitMs, 0u);
  // Refused: a non-numeric or suffixed limit, an option missing its value, and an unknown option.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--time-limit", "x"}, {"--data"}, {"--what"}, {"--stop-when-exists"}, {"--stall-limit", "20s"}}) {
    EXPECT_FALSE(ParseHostOptions(bad).valid) << bad[0];
  }
}

// What a printer writes for the same four updates, without and with
// timestamps; the clock advances 7 ms at each reading and the host's clock
// starts at the second reading.
std::string PrintedUpdates(bool timestamps) {
  std::FILE* out = std::tmpfile();
  if (!out) return "no temporary file";
  std::uint64_t now = 1000;
  // Each reading adds 7 and StartClock takes the first reading, so the line times are 7, 14, 21
  // and so on.
  HostOutput output(out, timestamps, [&now] { return now += 7; });
  output.StartClock();
  ProgressPrinter printer(output);
  printer.Update("", 0.0f);
  // A repeat of the same text and fraction prints nothing.
  printer.Update("", 0.0f);
  printer.Update("\xC6\xF4\xB6\xAF", 0.0f);
  // Only the fraction changed, so only a step line follows.
  printer.Update("\xC6\xF4\xB6\xAF", 0.25f);
  output.Line("engine stopped");
  std::rewind(out);
  char buffer[256] = {};
  // One byte is left unread so the zeroed buffer stays terminated.
  const size_t read = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  return std::string(buffer, read);
}

TEST(ProgressPrinter, PrintsEachChangeOnceAsUtf8) {
  EXPECT_EQ(GbkToUtf8("\xC6\xF4\xB6\xAF\xD3\xCE\xCF\xB7"), "\xE5\x90\xAF\xE5\x8A\xA8\xE6\xB8\xB8\xE6\x88\x8F");
  EXPECT_EQ(PrintedUpdates(false),
            "text: \nstep: 0.0000\ntext: \xE5\x90\xAF\xE5\x8A\xA8\nstep: 0.2500\nengine stopped\n");
  EXPECT_EQ(PrintedUpdates(true),
            "7 text: \n14 step: 0.0000\n21 text: \xE5\x90\xAF\xE5\x8A\xA8\n28 step: 0.2500\n35 engine stopped\n");
}

}  // namespace
