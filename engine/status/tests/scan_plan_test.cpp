// Which records of the checksum list the scan compares, with which local
// file, and which it refuses.
#include "status/scan_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The result is a valid checksum key only when c is a lower-case hex digit; Hex('A') or Hex('G')
// would be refused.
std::string Hex(char c) { return std::string(32, c); }

TEST(ScanPlan, EachRecordIsComparedWithItsFileOrNotAtAll) {
  const std::string mapped = Hex('1');
  const std::string settings = Hex('2');
  const std::string unchanged = Hex('3');
  const std::string changed = Hex('4');
  const std::string fresh = Hex('5');
  // The settings key is mapped too, so its refusal comes from the ".cfg" name and not from a
  // missing mapping.
  const std::unordered_map<std::string, std::string> pathMap = {{mapped, "voxapc.exe"}, {settings, "voxa.cfg"}};
  // The "unchanged" case's record also carries Hex('a') and so matches this list; the "changed"
  // case carries Hex('b') and differs.
  const std::unordered_map<std::string, std::string> previous = {{unchanged, Hex('a')}, {changed, Hex('a')}};
  struct Case {
    const char* label;
    ChecksumRecord record;
    bool step;           // a step of the scan (a progress report)
    const char* check;   // the file compared in check mode, "" none
    const char* update;  // the file compared in update mode, "" none
    const char* full;    // the file compared in the full check, "" none
  } cases[] = {
      {"not taking part", {mapped, Hex('a'), false}, false, "", "", ""},
      {"mapped top file", {mapped, Hex('a'), true}, true, "voxapc.exe", "voxapc.exe", "voxapc.exe"},
      {"the player's settings", {settings, Hex('a'), true}, true, "", "", ""},
      {"resource as before", {unchanged, Hex('a'), true}, true, "", "", "maindata/33333333333333333333333333333333"},
      {"resource changed",
       {changed, Hex('b'), true},
       true,
       "",
       "maindata/44444444444444444444444444444444",
       "maindata/44444444444444444444444444444444"},
      {"resource not in the previous list",
       {fresh, Hex('a'), true},
       true,
       "",
       "maindata/55555555555555555555555555555555",
       "maindata/55555555555555555555555555555555"},
      {"key that is no checksum", {"../../evil.dll", Hex('a'), true}, true, "", "", ""},
      {"upper-case key", {std::string(32, 'A'), Hex('a'), true}, true, "", "", ""},
  };
  const struct {
    ScanMode mode;
    const char* name;
  } modes[] = {
      {ScanMode::kListed, " (check mode)"}, {ScanMode::kUpdate, " (update mode)"}, {ScanMode::kFull, " (full)"}};
  for (const auto& mode : modes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + mode.name);
      // A plan of one record, so a compared file must land at toRead[0] and read 0.
      const ScanPlan plan = PlanScan({c.record}, pathMap, previous, mode.mode);
      // A record that takes part with a valid MD5 is a step even when its key is refused, as
      // "../../evil.dll" is; it then has read -1.
      ASSERT_EQ(plan.steps.size(), c.step ? 1u : 0u);
      EXPECT_EQ(plan.withoutMd5, 0);
      // The expected file is chosen by mode: in update mode the "resource changed" case expects
      // "maindata/4444…", while in check mode it expects nothing.
      const std::string expected = mode.mode == ScanMode::kFull     ? c.full
                                   : mode.mode == ScanMode::kUpdate ? c.update
                                                                    : c.check;
      if (expected.empty()) {
        EXPECT_TRUE(plan.toRead.empty());
        if (c.step) {
          EXPECT_EQ(plan.steps[0].read, -1);
        }
      } else {
        ASSERT_EQ(plan.toRead.size(), 1u);
        EXPECT_EQ(plan.toRead[0], expected);
        EXPECT_EQ(plan.steps[0].read, 0);
        EXPECT_EQ(plan.steps[0].file.key, c.record.key);
        EXPECT_EQ(plan.steps[0].file.contentMd5, c.record.contentMd5);
        // An unmapped key has an empty path, so LocalPathOf yields "maindata/" plus the key.
        EXPECT_EQ(LocalPathOf(plan.steps[0].file), expected);
      }
    }
  }
}

// Hex('1') has an empty MD5 and Hex('3') a non-hex one, so both are refused. Hex('4') takes no
// part, which leaves a count of 2.
TEST(ScanPlan, RecordsWithoutAValidMd5AreRefusedAndCounted) {
  const std::vector<ChecksumRecord> records = {
      {Hex('1'), "", true},
      {Hex('2'), Hex('a'), true},
      {Hex('3'), std::string(32, 'G'), true},
      {Hex('4'), "short", false},  // takes no part: not counted
  };
  const ScanPlan plan = PlanScan(records, {{Hex('2'), "voxa.dat"}}, {}, ScanMode::kUpdate);
  EXPECT_EQ(plan.withoutMd5, 2);
  // The count starts at the first refused record in list order.
  EXPECT_EQ(plan.firstWithoutMd5, Hex('1'));
  // Only Hex('2') becomes a step, read from its mapped name.
  ASSERT_EQ(plan.steps.size(), 1u);
  EXPECT_EQ(plan.toRead, std::vector<std::string>{"voxa.dat"});
}

// A resource a step cut short was moving is compared even where its record
// says it did not change: its bytes may be the step's, not its version's.
TEST(ScanPlan, AFileAStepCutShortWasMovingIsComparedInEveryMode) {
  // Both records have the same MD5 as in the previous list, so neither would be compared on that
  // ground.
  const std::vector<ChecksumRecord> records = {{Hex('3'), Hex('a'), true}, {Hex('6'), Hex('a'), true}};
  const std::unordered_map<std::string, std::string> previous = {{Hex('3'), Hex('a')}, {Hex('6'), Hex('a')}};
  const auto unsettled = [](const std::string& path) { return path == "maindata/" + Hex('6'); };
  // The full check is left out because it compares every record anyway.
  for (const ScanMode mode : {ScanMode::kListed, ScanMode::kUpdate}) {
    // With no path map, only the key the callback calls unsettled, Hex('6'), is read; Hex('3') is
    // still a step.
    const ScanPlan plan = PlanScan(records, {}, previous, mode, unsettled);
    EXPECT_EQ(plan.toRead, std::vector<std::string>{"maindata/" + Hex('6')});
    EXPECT_EQ(plan.steps.size(), 2u);
  }
}

TEST(ScanPlan, FilesAreReadInTheOrderOfTheSteps) {
  std::vector<ChecksumRecord> records;
  // The previous list is empty, so in update mode every unmapped resource counts as new and is
  // compared.
  for (char c : std::string("13579")) records.push_back({Hex(c), Hex('a'), true});
  const ScanPlan plan = PlanScan(records, {{Hex('5'), "voxa.cfg"}, {Hex('9'), "voxapc.exe"}}, {}, ScanMode::kUpdate);
  ASSERT_EQ(plan.steps.size(), 5u);
  // Of the steps Hex('1'), '3', '5', '7' and '9', Hex('5') maps to voxa.cfg and is skipped,
  // leaving four reads, with voxapc.exe last at index 3.
  ASSERT_EQ(plan.toRead.size(), 4u);  // the settings file is not read
  EXPECT_EQ(plan.toRead[3], "voxapc.exe");
  int next = 0;
  for (const ScanStep& step : plan.steps) {
    if (step.read >= 0) {
      // The read indices rise by one over the steps that read, passing over the settings step.
      EXPECT_EQ(step.read, next++);
    }
  }
  // Step 2 is Hex('5'), the settings file: a step with nothing read.
  EXPECT_EQ(plan.steps[2].read, -1);
}

}  // namespace
