// End to end, a game folder on a small disk: the real engine host under Wine
// against the release served by nginx, with the game folder on a small ext4
// file system (a loop-mounted image) that a filler leaves nearly full. A
// download or an extraction that runs out of space ends with the disk-space
// text and a Launch.log line, keeps what it has, records no version, fetches
// nothing again and again; once the filler is gone (the player freed space)
// the next run completes. A full ext4, like NTFS, refuses new folders too:
// the cases where the first thing refused is a folder need it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kStepZip[] = "tessaria-1.0.0.1-to-1.0.0.2-patch.zip";
constexpr char kStep7z[] = "tessaria-1.0.0.2-to-1.0.0.3-patch.7z";
// "磁盘空间不足，请清理磁盘后重新启动": as the host prints it (UTF-8) and in
// Launch.log (GBK, the line names the file: "磁盘空间不足: <path>").
constexpr char kDiskFullUtf8[] =
    "\xE7\xA3\x81\xE7\x9B\x98\xE7\xA9\xBA\xE9\x97\xB4\xE4\xB8\x8D\xE8\xB6\xB3\xEF\xBC\x8C\xE8\xAF\xB7\xE6\xB8\x85"
    "\xE7\x90\x86\xE7\xA3\x81\xE7\x9B\x98\xE5\x90\x8E\xE9\x87\x8D\xE6\x96\xB0\xE5\x90\xAF\xE5\x8A\xA8";
constexpr char kLogDiskFullGbk[] = "\xB4\xC5\xC5\xCC\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3: ";

std::string HostName(const std::string& label) { return "tessaria-disk-" + label + ".exe"; }

uint64_t FreeBytes(const fs::path& folder) {
  ULARGE_INTEGER available = {};
  if (!GetDiskFreeSpaceExA(folder.string().c_str(), &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

// Whether the host printed the disk-space text: waited for until it does,
// the host ends, or a minute passes (well inside the case's time limit).
bool WaitForDiskFullText(HostProcess& host) {
  const auto shown = [&] { return host.Output().find(kDiskFullUtf8) != std::string::npos; };
  tessaria::test::WaitUntil([&] { return shown() || host.Wait(0); }, 60000);
  return shown();
}

class DiskFull : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_ = fs::path(tessaria::test::HostPath(SMALL_DISK_DIR));
    if (!fs::exists(disk_ / "small-disk.mounted")) {
      GTEST_SKIP() << "no size-limited file system at " << disk_.string()
                   << " (mounting the disk image needs root; see small_disk.sh)";
    }
  }
  // The game folder of the case, installed at 1.0.0.1 (release: the served
  // release, a copy under the case's path when the case altered it).
  void Prepare(const std::string& label, const std::string& release = "release-slow") {
    label_ = label;
    game_ = disk_ / label;
    filler_ = disk_ / ("filler-" + label);
    std::error_code ignored;
    fs::remove_all(filler_, ignored);
    fs::remove_all(game_, ignored);
    ASSERT_FALSE(fs::exists(game_)) << "a host of an earlier run still holds " << game_.string();
    logStart_ = AccessLogSize();
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label_, HostName(label_), true, release));
  }
  // Fills the disk until about `leave` bytes are free.
  void Fill(uint64_t leave) {
    const uint64_t free = FreeBytes(game_);
    ASSERT_GT(free, leave + (1u << 20)) << "the small disk is too small for this case";
    std::ofstream filler(filler_, std::ios::binary);
    const std::vector<char> block(1 << 20, 'f');
    uint64_t left = free - leave;
    while (left > 0 && filler) {
      const size_t n = left < block.size() ? static_cast<size_t>(left) : block.size();
      filler.write(block.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
    filler.close();
    ASSERT_TRUE(filler.good()) << "the filler could not be written";
    const uint64_t now = FreeBytes(game_);
    ASSERT_LT(now, leave + (256u << 10)) << "free after filling: " << now;
  }
  // Uses up every inode but `leave`: empty files in folders of their own,
  // until the file system refuses one.
  void FillInodes(int leave) {
    std::vector<fs::path> made;
    bool refused = false;
    for (int folder = 0; folder < 200 && !refused; ++folder) {  // at most 200 * 100 files
      const fs::path sub = filler_ / std::to_string(folder);
      std::error_code ec;
      refused = !fs::create_directories(sub, ec);
      if (refused) break;
      made.push_back(sub);
      for (int i = 0; i < 100 && !refused; ++i) {
        const fs::path file = sub / std::to_string(i);
        refused = !std::ofstream(file).is_open();
        if (!refused) made.push_back(file);
      }
    }
    ASSERT_TRUE(refused) << "the file system never ran out of inodes";
    for (int i = 0; i < leave; ++i) {
      ASSERT_FALSE(made.empty());
      ASSERT_TRUE(fs::remove(made.back()));
      made.pop_back();
    }
  }
  // The first run: it must end on the disk-space text. The host is then
  // ended (the engine waits there for the player to close the launcher).
  // Returns the host's output.
  std::string RunUntilDiskFull() {
    HostProcess host;
    EXPECT_TRUE(host.Start(game_, HostName(label_), scratch_.Path("host-first.txt")));
    const bool seen = WaitForDiskFullText(host);
    const std::string output = host.Output();
    host.Terminate();
    EXPECT_TRUE(seen) << "no disk-space text (exit code " << host.ExitCode() << "):\n"
                      << output << "\nLaunch.log:\n"
                      << LaunchLog();
    // No other text after it: the update stopped there.
    if (seen) {
      EXPECT_EQ(output.find("text:", output.find(kDiskFullUtf8)), std::string::npos) << output;
    }
    return output;
  }
  // An empty file of the game folder that the run writes over and then
  // deletes or renames, made now with a second name in the filler: writing
  // it takes no inode, and its deletion gives none back, so that the budget
  // FillInodes leaves is what the later steps of the run find.
  void PreMake(const std::string& name) {
    std::error_code made;
    fs::create_directories(filler_, made);
    const fs::path path = game_ / name;
    std::ofstream(path, std::ios::binary | std::ios::app).close();
    ASSERT_TRUE(fs::exists(path)) << path.string();
    fs::create_hard_link(path, filler_ / ("link-" + name), made);
    ASSERT_FALSE(made) << made.message();
  }
  std::string LaunchLog() const { return reltest::ReadFile((game_ / "Launch.log").string()); }
  void FreeSpaceAndRunAgain() {
    ASSERT_TRUE(fs::remove_all(filler_) > 0);
    const HostRun second = RunHost(game_, HostName(label_), scratch_.Path("host-second.txt"));
    ASSERT_EQ(second.exitCode, 0u) << second.output;
    ExpectGameStarted(game_);
    ExpectGameMatches(game_, "games-slow/1.0.0.3");
    EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
    EXPECT_FALSE(fs::exists(game_ / "update" / kStep7z));
    EXPECT_FALSE(fs::exists(game_ / "update" / (std::string(kStep7z) + ".tmp")));
  }
  void TearDown() override {
    if (game_.empty()) return;
    CloseGameStandIn(game_);
    std::error_code ignored;
    fs::remove_all(filler_, ignored);
    fs::remove_all(game_, ignored);  // the next case needs the room
  }

  reltest::ScratchFolder scratch_;
  fs::path disk_;
  fs::path game_;
  fs::path filler_;
  std::string label_;
  size_t logStart_ = 0;
};

TEST_F(DiskFull, DownloadOutOfSpaceStopsKeepsThePartialFileAndTheNextRunCompletes) {
  ASSERT_NO_FATAL_FAILURE(Prepare("DiskFullDownload"));
  const uint64_t archiveSize = fs::file_size(WorkPath("release-slow/" + std::string(kStep7z)));
  // Room for the small step, not for the large one.
  ASSERT_NO_FATAL_FAILURE(Fill(archiveSize / 3));
  RunUntilDiskFull();
  ASSERT_FALSE(HasFailure());

  const fs::path partial = game_ / "update" / (std::string(kStep7z) + ".tmp");
  EXPECT_NE(LaunchLog().find(std::string(kLogDiskFullGbk) + "update\\" + kStep7z), std::string::npos) << "Launch.log:\n"
                                                                                                      << LaunchLog();
  EXPECT_TRUE(fs::exists(partial));
  EXPECT_FALSE(fs::exists(game_ / "update" / kStep7z));
  // The small step was applied (and its archive deleted) before the large
  // one was fetched: only one patch at a time waits on the disk.
  EXPECT_FALSE(fs::exists(game_ / "update" / kStepZip));
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.2");
  // One request for the archive: no retry against a full disk.
  EXPECT_EQ(CountRequests(CaseRequests(label_, logStart_), kStep7z), 1);

  ASSERT_NO_FATAL_FAILURE(FreeSpaceAndRunAgain());
  const std::vector<Request> requests = CaseRequests(label_, logStart_);
  EXPECT_EQ(CountRequests(requests, kStepZip), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 2);
}

TEST_F(DiskFull, ExtractionOutOfSpaceKeepsTheArchiveRecordsNoVersionAndTheNextRunCompletes) {
  ASSERT_NO_FATAL_FAILURE(Prepare("DiskFullExtraction"));
  const uint64_t archiveSize = fs::file_size(WorkPath("release-slow/" + std::string(kStep7z)));
  // Room for every download (the large step's 1500 small files take far more
  // on the disk than their packed archive), not for its extraction.
  ASSERT_NO_FATAL_FAILURE(Fill(archiveSize + (1u << 20)));
  RunUntilDiskFull();
  ASSERT_FALSE(HasFailure());

  const fs::path archive = game_ / "update" / kStep7z;
  EXPECT_NE(LaunchLog().find(std::string(kLogDiskFullGbk) + "update\\" + kStep7z), std::string::npos) << "Launch.log:\n"
                                                                                                      << LaunchLog();
  ASSERT_TRUE(fs::exists(archive));
  EXPECT_EQ(fs::file_size(archive), archiveSize);
  // The first step was applied and recorded; the failed one is not.
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.2");
  EXPECT_FALSE(fs::exists(game_ / "update" / kStepZip));

  ASSERT_NO_FATAL_FAILURE(FreeSpaceAndRunAgain());
  // The kept archive was extracted, not fetched again.
  EXPECT_EQ(CountRequests(CaseRequests(label_, logStart_), kStep7z), 1);
}

// The disk fills up while the extraction creates folders: the first thing
// the full disk refuses is a folder, and with it the file that goes into it
// ("path not found"). Still a full disk: the archive is kept, nothing is
// recorded, and the next run, once there is room, extracts it again.
TEST_F(DiskFull, ExtractionRefusedAFolderKeepsTheArchiveAndTheNextRunCompletes) {
  const std::string label = "DiskFullNewFolder";
  const fs::path release = CopyReleaseForCase(label, "release-slow");
  // Empty files, each in a folder of its own: every entry takes one block of
  // the disk, for its folder, and none for its bytes, so the disk fills up at
  // a folder whatever the room left.
  ASSERT_NO_FATAL_FAILURE(RewritePatch(release, kStepZip, [](ArchiveEntries& entries) {
    for (int i = 0; i < 600; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "fill/d%04d/empty", i);
      entries.emplace_back(name, "");
    }
  }));
  ASSERT_NO_FATAL_FAILURE(Prepare(label, "www/" + label));
  // Room for the step's download (it is extracted before the next one is
  // fetched) and about 150 folders, far fewer than the step makes.
  ASSERT_NO_FATAL_FAILURE(Fill(fs::file_size(release / kStepZip) + (150u << 10)));
  RunUntilDiskFull();
  ASSERT_FALSE(HasFailure());

  const fs::path archive = game_ / "update" / kStepZip;
  EXPECT_NE(LaunchLog().find(std::string(kLogDiskFullGbk) + "update\\" + kStepZip), std::string::npos)
      << "Launch.log:\n"
      << LaunchLog();
  ASSERT_TRUE(fs::exists(archive)) << "the archive was deleted";
  EXPECT_EQ(fs::file_size(archive), fs::file_size(release / kStepZip));
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.1");

  ASSERT_NO_FATAL_FAILURE(FreeSpaceAndRunAgain());
  EXPECT_TRUE(fs::exists(game_ / "fill" / "d0599" / "empty"));
  EXPECT_EQ(CountRequests(CaseRequests(label_, logStart_), kStepZip), 1);
}

// The disk has no room for the folder the patches are fetched into (no
// inode left, bytes free, as a full disk refuses new names): the update
// stops on the disk-space text at once instead of retrying without end, and
// completes once there is room.
TEST_F(DiskFull, DownloadRefusedItsFolderStopsAndTheNextRunCompletes) {
  const std::string label = "DiskFullUpdateFolder";
  CopyReleaseForCase(label, "release-slow");
  ASSERT_NO_FATAL_FAILURE(Prepare(label, "www/" + label));
  ASSERT_FALSE(fs::exists(game_ / "update"));
  // What the run writes before the folder needs no inode of its own: its
  // log, the server check's archive (its partial file, renamed, then
  // deleted) and the script it holds. No inode is left for "update\".
  for (const char* name : {"Launch.log", "serverver.dat", "serverver.zip.tmp"}) ASSERT_NO_FATAL_FAILURE(PreMake(name));
  ASSERT_NO_FATAL_FAILURE(FillInodes(0));
  const std::string output = RunUntilDiskFull();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(output.find("fileend"), std::string::npos) << output;
  EXPECT_NE(LaunchLog().find(std::string(kLogDiskFullGbk) + "update\\" + kStepZip), std::string::npos)
      << "Launch.log:\n"
      << LaunchLog();
  EXPECT_FALSE(fs::exists(game_ / "update")) << "the folder was made: its check was not reached";
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.1");
  // Nothing was asked for: the file could not be made before the transfer.
  EXPECT_EQ(CountRequests(CaseRequests(label_, logStart_), kStepZip), 0);

  ASSERT_NO_FATAL_FAILURE(FreeSpaceAndRunAgain());
  EXPECT_EQ(CountRequests(CaseRequests(label_, logStart_), kStepZip), 1);
}

// The check of the game files on the same disk: a resource folder the repair
// must make again ("maindata\\", here removed whole) is refused for want of
// inodes with bytes free. The repair stops on the disk-space text instead of
// fetching the same files again and again, and the next start, once there is
// room, checks again and completes.
TEST_F(DiskFull, RepairRefusedItsFolderStopsAndTheNextRunCompletes) {
  const std::string label = "DiskFullRepairFolder";
  CopyReleaseForCase(label, "release");
  ASSERT_NO_FATAL_FAILURE(Prepare(label, "www/" + label));
  const HostRun update = RunHost(game_, HostName(label_), scratch_.Path("host-update.txt"));
  ASSERT_EQ(update.exitCode, 0u) << update.output;
  ExpectGameStarted(game_);
  CloseGameStandIn(game_);
  ReinstateGameStandIn(game_, "games/1.0.0.3");
  ASSERT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  ASSERT_TRUE(fs::remove_all(game_ / "maindata") > 0);
  std::error_code ignored;
  fs::remove(game_ / "md5filesdata.dat", ignored);
  for (const char* name : {"Launch.log", "serverver.dat", "serverver.zip.tmp", "md5filesdata.dat.tmp"})
    ASSERT_NO_FATAL_FAILURE(PreMake(name));
  ASSERT_NO_FATAL_FAILURE(FillInodes(0));
  HostProcess host;
  ASSERT_TRUE(host.Start(game_, HostName(label_), scratch_.Path("host-repair.txt"), kDefaultTimeLimitMs, "--repair"));
  const bool seen = WaitForDiskFullText(host);
  const std::string output = host.Output();
  host.Terminate();
  ASSERT_TRUE(seen) << "no disk-space text:\n" << output << "\nLaunch.log:\n" << LaunchLog();
  EXPECT_NE(LaunchLog().find(std::string(kLogDiskFullGbk) + "maindata"), std::string::npos) << LaunchLog();
  EXPECT_FALSE(fs::exists(game_ / "maindata"));

  ASSERT_TRUE(fs::remove_all(filler_) > 0);
  const HostRun second = RunHost(game_, HostName(label_), scratch_.Path("host-second.txt"));
  ASSERT_EQ(second.exitCode, 0u) << second.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
}

// The chunked update of the larger chunked release (1.0.0.3 adds 24 MiB of
// data files that do not compress) on a disk with room for less than it
// needs: the fetched ranges (about 24 MiB) and the rebuilt files beside them
// (as much again). The update stops on the disk-space text instead of
// handing over to the patches, which would need more room still; nothing
// is moved into place or recorded, the half-written file goes and the ranges
// fetched stay; once there is room the next run completes through the
// chunked path, fetching only the ranges it does not have.
struct ChunkedShortage {
  const char* label;
  uint64_t leaveMiB;   // room left on the disk for the update
  const char* fullAt;  // the file being written when the disk filled up (Launch.log)
  bool rangesAllKept;  // every range was fetched before the disk filled up (else some may be)
};

class ChunkedDiskFull : public DiskFull, public ::testing::WithParamInterface<ChunkedShortage> {};

TEST_P(ChunkedDiskFull, StopsKeepsTheRangesAndTheNextRunCompletes) {
  const ChunkedShortage& shortage = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepare(shortage.label, "release-chunked-big"));
  ASSERT_NO_FATAL_FAILURE(Fill(shortage.leaveMiB << 20));
  RunUntilDiskFull();
  ASSERT_FALSE(HasFailure());

  const std::string log = LaunchLog();
  EXPECT_NE(log.find(std::string(kLogDiskFullGbk) + "update\\chunks\\" + shortage.fullAt), std::string::npos) << log;
  EXPECT_EQ(Occurrences(log, "chunked update stopped: "), 1) << log;
  EXPECT_EQ(Occurrences(log, "the patches are used"), 0) << log;
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.1");
  ExpectGameMatches(game_, "games/1.0.0.1");
  std::vector<std::string> kept;
  std::error_code noStore;
  for (const auto& entry : fs::directory_iterator(game_ / "update" / "chunks", noStore)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(entry.path().extension(), ".range") << "left behind: " << name;
    kept.push_back(name);
  }
  if (shortage.rangesAllKept) {
    EXPECT_FALSE(kept.empty());
  }
  for (const Request& request : CaseRequests(label_, logStart_))
    EXPECT_EQ(request.file.find("-to-"), std::string::npos) << "a patch was fetched: " << request.file;

  ASSERT_TRUE(fs::remove_all(filler_) > 0);
  const size_t secondStart = AccessLogSize();
  const HostRun second = RunHost(game_, HostName(label_), scratch_.Path("host-second.txt"));
  ASSERT_EQ(second.exitCode, 0u) << second.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games-chunked-big/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(Occurrences(LaunchLog(), "chunked update done: 1.0.0.3 recorded"), 1) << LaunchLog();
  int packRequests = 0;
  for (const Request& request : CaseRequests(label_, secondStart)) {
    packRequests += request.file.find(".pack") != std::string::npos ? 1 : 0;
    EXPECT_EQ(request.file.find("-to-"), std::string::npos) << "a patch was fetched: " << request.file;
  }
  if (shortage.rangesAllKept) {
    EXPECT_EQ(packRequests, 0);
  } else {
    EXPECT_GT(packRequests, 0);
  }
  EXPECT_FALSE(fs::exists(game_ / "update" / "chunks"));
}

INSTANTIATE_TEST_SUITE_P(Shortages, ChunkedDiskFull,
                         ::testing::Values(
                             // Room for the ranges, not for the files rebuilt from them.
                             ChunkedShortage{"DiskFullChunkedRebuild", 36, "rebuild-", true},
                             // Room for less than the ranges.
                             ChunkedShortage{"DiskFullChunkedFetch", 12, "", false}),
                         [](const ::testing::TestParamInfo<ChunkedShortage>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
