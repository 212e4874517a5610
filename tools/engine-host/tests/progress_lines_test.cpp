// The host's download and scan lines: the engine's texts they read, their
// figures and how often they come (clocks stepped by hand), and the game
// folder they look at.
#include "tools/engine-host/progress_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codecs/md5.h"
#include "tools/engine-host/game_folder_view.h"
#include "release/release_records.h"
#include "tests/support/scratch_folder.h"

namespace {

// One MiB in bytes.
constexpr uint64_t kMiB = 1 << 20;
// "扫描需要更新的文件: " and "正在为您更新泰萨利亚，进度" in GBK.
const std::string kScanZh = "\xC9\xA8\xC3\xE8\xD0\xE8\xD2\xAA\xB8\xFC\xD0\xC2\xB5\xC4\xCE\xC4\xBC\xFE: ";
const std::string kPercentZh =
    "\xD5\xFD\xD4\xDA\xCE\xAA\xC4\xFA\xB8\xFC\xD0\xC2\xCC\xA9\xC8\xF8\xC0\xFB\xD1\xC7\xA3\xAC\xBD\xF8\xB6\xC8";

TEST(ProgressLinesTexts, ScanCountsAndPercentages) {
  uint64_t done = 0, total = 0;
  EXPECT_TRUE(ScanTextCounts(kScanZh + "12/40", &done, &total));
  EXPECT_EQ(done, 12u);
  EXPECT_EQ(total, 40u);
  EXPECT_TRUE(ScanTextCounts("Scanning the files that need to be updated: 50000/50000", &done, &total));
  EXPECT_EQ(done, 50000u);
  // Refused: no ": ", done above total, a missing total, a percentage text and an empty text.
  for (const std::string& other : {std::string("Decompression progress(1 / 2)..."), kScanZh + "41/40", kScanZh + "1/",
                                   std::string("Updating files 65%"), std::string("")}) {
    EXPECT_FALSE(ScanTextCounts(other, &done, &total)) << other;
  }
  int percent = 0;
  EXPECT_TRUE(PercentOfText(kPercentZh + "65%", &percent));
  EXPECT_EQ(percent, 65);
  EXPECT_TRUE(PercentOfText("Updating files 100%", &percent));
  EXPECT_EQ(percent, 100);
  for (const std::string& other : {std::string("Updating files..."), std::string("%"), std::string("Updating 101%")}) {
    EXPECT_FALSE(PercentOfText(other, &percent)) << other;
  }
}

// Hands back whatever the test sets. listings counts the list reads, so a test can check that the
// list is sized once per scan.
class FakeFolder : public GameFolderView {
 public:
  bool PatchInFlight(std::string* path, uint64_t* size) override {
    if (patch.empty()) return false;
    *path = patch;
    *size = patchSize;
    return true;
  }
  std::vector<uint64_t> ListedBytesSoFar() override {
    ++listings;
    return listed;
  }
  std::string patch;
  uint64_t patchSize = 0;
  std::vector<uint64_t> listed;
  int listings = 0;
};

// Runs the looks against a fake folder and returns the lines printed.
class ProgressLinesRun : public ::testing::Test {
 protected:
  ~ProgressLinesRun() override {
    if (out_) std::fclose(out_);
  }
  // Looks at the text `at` ms after the start.
  void LookAt(uint64_t at, const std::string& text) {
    // The fixture's clock returns now_, so time 0 reads 1000.
    now_ = 1000 + at;
    lines_.Look(text);
  }
  std::string Printed() {
    std::fflush(out_);
    std::rewind(out_);
    std::string text;
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, out_)) > 0) text.append(buffer, got);
    return text;
  }

  // Members are built in declaration order: out_ before output_, and output_ and folder_ before
  // lines_.
  std::FILE* out_ = std::tmpfile();
  uint64_t now_ = 1000;
  FakeFolder folder_;
  HostOutput output_{out_, false};
  ProgressLines lines_{output_, folder_, [this] { return now_; }};
};

// At 0 the first look sees size 0 with no percentage, giving "0 B so far". At 1000 only 1000 ms
// have passed since that line, so nothing is printed. At 5000, 65 % with 35 MiB received gives
// about 70 MiB, 35 MiB in 5 s = 7 MiB/s, and 0:05 left. At 7000 a new path starts a new first
// look, and 30 % gives share 0. At 9000 no patch is in flight and nothing is printed.
TEST_F(ProgressLinesRun, DownloadBytesRateAndTimeLeft) {
  folder_.patch = "update\\p-1.0.0.1-to-1.0.0.2.zip.tmp";
  LookAt(0, "\xD5\xFD\xD4\xDA...");  // started: no percentage yet
  folder_.patchSize = 21 * kMiB;
  LookAt(1000, kPercentZh + "51%");  // too soon for a line
  folder_.patchSize = 35 * kMiB;
  LookAt(5000, kPercentZh + "65%");  // half received: about 70 MiB in all
  folder_.patch = "update\\p-1.0.0.2-to-1.0.0.3.7z.tmp";
  folder_.patchSize = 2 * kMiB;
  LookAt(7000, "Updating files 30%");  // the next patch, its first look
  folder_.patch.clear();
  LookAt(9000, "fileend");
  EXPECT_EQ(Printed(),
            "progress: download update\\p-1.0.0.1-to-1.0.0.2.zip.tmp: 0 B so far, 0 B/s, time left unknown\n"
            "progress: download update\\p-1.0.0.1-to-1.0.0.2.zip.tmp: 35.0 MiB of about 70.0 MiB, 7.0 MiB/s, "
            "0:05 left\n"
            "progress: download update\\p-1.0.0.2-to-1.0.0.3.7z.tmp: 2.0 MiB so far, 0 B/s, time left unknown\n");
}

// 1/4 prints at once. 2/4 at 1000 is too soon. 3/4 at 2500 shows 60 MiB in 2.5 s = 24 MiB/s. 4/4
// at 2600 prints despite the 100 ms gap, at 100 MiB / 2.6 s ≈ 38.5 MiB/s. The repeat at 5000 is
// held back by scanShown_.
TEST_F(ProgressLinesRun, ScanBytesOfTheListedFilesAndTheLastLine) {
  folder_.listed = {10 * kMiB, 30 * kMiB, 60 * kMiB, 100 * kMiB};
  LookAt(0, kScanZh + "1/4");
  LookAt(1000, kScanZh + "2/4");  // too soon
  LookAt(2500, kScanZh + "3/4");
  LookAt(2600, kScanZh + "4/4");  // the last file: shown at once, and once
  LookAt(5000, kScanZh + "4/4");
  EXPECT_EQ(folder_.listings, 1);
  EXPECT_EQ(Printed(),
            "progress: scan 1/4 files (10.0 MiB of 100.0 MiB listed), 0 B/s, time left unknown\n"
            "progress: scan 3/4 files (60.0 MiB of 100.0 MiB listed), 24.0 MiB/s, 0:02 left\n"
            "progress: scan 4/4 files (100.0 MiB of 100.0 MiB listed), 38.5 MiB/s, 0:00 left\n");
}

TEST_F(ProgressLinesRun, TheCheckOfEveryFileIsShownAsTheCheck) {
  // Set before the looks, so every scan line uses the word "check".
  lines_.ShowFullCheck();
  folder_.listed = {10 * kMiB, 100 * kMiB};
  LookAt(0, kScanZh + "1/2");
  LookAt(2000, kScanZh + "2/2");
  EXPECT_EQ(Printed(),
            "progress: check 1/2 files (10.0 MiB of 100.0 MiB listed), 0 B/s, time left unknown\n"
            "progress: check 2/2 files (100.0 MiB of 100.0 MiB listed), 50.0 MiB/s, 0:00 left\n");
}

TEST_F(ProgressLinesRun, ScanAgainstAnotherListCountsFilesOnly) {
  // With 3 records against N = 4, files alone are counted: 2 of 4 done in 3 s leaves 0:03.
  folder_.listed = {1, 2, 3};  // three records, the engine scans four
  LookAt(0, "Scanning the files that need to be updated: 1/4");
  LookAt(3000, "Scanning the files that need to be updated: 2/4");
  EXPECT_EQ(Printed(),
            "progress: scan 1/4 files, time left unknown\n"
            "progress: scan 2/4 files, 0:03 left\n");
}

// The Win32 view on a real folder: the patch in flight and the listed files'
// sizes, top-folder files found by their key, missing files counting 0.
TEST(WinGameFolderView, PatchInFlightAndListedBytes) {
  // The view reads the current folder, so the scratch folder is entered.
  tessaria::test::ScratchFolder game(tessaria::test::ScratchFolder::Current::Enter);
  WinGameFolderView view;
  std::string path;
  uint64_t size = 0;
  EXPECT_FALSE(view.PatchInFlight(&path, &size));
  EXPECT_TRUE(view.ListedBytesSoFar().empty());

  tessaria::test::WriteFile(game.Path("update/p.zip.tmp"), std::string(1234, 'p'));
  // The finished done.zip is not taken for the patch in flight.
  tessaria::test::WriteFile(game.Path("update/done.zip"), std::string(99, 'd'));
  ASSERT_TRUE(view.PatchInFlight(&path, &size));
  EXPECT_EQ(path, "update\\p.zip.tmp");
  EXPECT_EQ(size, 1234u);

  const std::string inMaindata = Md5Hex("data/a.pak"), missing = Md5Hex("data/b.pak");
  tessaria::test::WriteFile(game.Path("maindata/" + inMaindata), std::string(500, 'a'));
  tessaria::test::WriteFile(game.Path("Voxapc.exe"), std::string(70, 'x'));
  std::string list;
  for (const auto& [key, takesPart] : std::vector<std::pair<std::string, bool>>{
           {inMaindata, true}, {Md5Hex("data/skip.pak"), false}, {missing, true}, {Md5Hex("voxapc.exe"), true}}) {
    ChecksumRecord record;
    record.key = key;
    record.contentMd5 = Md5Hex("content");
    record.takesPart = takesPart;
    list += ChecksumRecordBytes(record);
  }
  tessaria::test::WriteFile(game.Path("md5filesdata.dat"), list);
  // The record that does not take part is left out, and the missing file adds 0 (500, 500). The
  // key of "voxapc.exe" finds the top-folder "Voxapc.exe" and adds 70, giving 570.
  EXPECT_EQ(view.ListedBytesSoFar(), (std::vector<uint64_t>{500, 500, 570}));
}

}  // namespace
