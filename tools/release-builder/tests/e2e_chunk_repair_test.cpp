// End to end, the repair of a damaged file from the chunks of a chunked
// release: a game at the release's version whose large resource (8 MiB) has
// one region of 64 KiB damaged is checked through the engine host's --repair.
// With the manifest, only the chunks that differ are fetched (range requests
// on the pack adding up to about the damaged region, nothing under
// maindata/); without it, with a pack that never gives intact chunks, or with
// a manifest (no key) whose chunks do not give the MD5 it lists, the
// file is fetched whole from maindata/ with the reason in Launch.log. Every
// case ends with the game as the checksum list says and one file fixed, and
// with no line of the update's chunked path (the check takes no version step).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "chunks/manifest_format.h"
#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kRelease[] = "release-chunk-repair";
constexpr char kBuild[] = "games-chunk-repair/1.0.0.1";
constexpr char kLarge[] = "data/bulk/large.bin";
constexpr char kManifest[] = "chunks/tessaria-1.0.0.1.manifest";
constexpr std::streamoff kDamageAt = 3 << 20;
constexpr std::streamoff kDamageBytes = 64 << 10;

// kManifestKept: the manifest a chunked update to this version keeps in the
// game folder is there, so the repair needs no request for it.
// kChunksNotTheMd5: the first two chunks of the large file swapped in the
// manifest (its SHA-256 and size listed anew): each is intact, the file they
// make is not the one listed.
enum class Fault { kNone, kManifestKept, kManifestMissing, kPackDamaged, kChunksNotTheMd5 };

struct RepairCase {
  const char* label;
  Fault fault;
  const char* logLine;   // the repair's line in Launch.log
  bool fromChunks;       // else fetched whole from maindata/
  int manifestRequests;  // of the manifest, as nginx logs them
};

// Every byte of the region inverted: none of its chunks checks out.
void Invert(const fs::path& file, std::streamoff at, std::streamoff count) {
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(bytes.good()) << file;
  std::string region(static_cast<size_t>(count), '\0');
  bytes.seekg(at);
  ASSERT_TRUE(bytes.read(&region[0], count)) << file;
  for (char& byte : region) byte = static_cast<char>(~byte);
  bytes.seekp(at);
  bytes.write(region.data(), count);
}

void AlterRelease(const fs::path& release, Fault fault) {
  if (fault == Fault::kChunksNotTheMd5) {
    ASSERT_NO_FATAL_FAILURE(RewriteManifest(release, kManifest, [](std::vector<ManifestEntry>& files) {
      for (ManifestEntry& entry : files) {
        if (entry.file.path != kLarge) continue;
        ASSERT_GE(entry.chunks.size(), 2u);
        std::swap(entry.chunks[0], entry.chunks[1]);
        entry.chunks[0].fileOffset = 0;
        entry.chunks[1].fileOffset = entry.chunks[0].size;
      }
    }));
  } else if (fault == Fault::kManifestMissing) {
    ASSERT_TRUE(fs::remove(release / kManifest));
  } else if (fault == Fault::kPackDamaged) {
    for (const auto& entry : fs::directory_iterator(release / "chunks")) {
      if (entry.path().extension() == ".pack") {
        ASSERT_NO_FATAL_FAILURE(Invert(entry.path(), 0, static_cast<std::streamoff>(fs::file_size(entry.path()))));
      }
    }
  }
}

// The bytes of the range requests nginx logged for the case's packs since
// `since` ("bytes=A-B" each); -1 for a pack request without a bounded range.
long long PackRangeBytes(const std::string& label, size_t since) {
  const std::string access = AccessLog().substr(since);
  const std::regex packLine("GET /" + label + "/chunks/[^ ]+\\.pack[^\n]*");
  const std::regex range("range=\"bytes=([0-9]+)-([0-9]+)\"");
  long long total = 0;
  for (std::sregex_iterator it(access.begin(), access.end(), packLine), end; it != end; ++it) {
    std::smatch bounds;
    const std::string line = it->str();
    if (!std::regex_search(line, bounds, range)) return -1;
    total += std::stoll(bounds[2]) - std::stoll(bounds[1]) + 1;
  }
  return total;
}

// The chunks of the large file that the damage touches, as the release's
// manifest places them: stored one after the other in one pack, so one range.
struct DamagedChunks {
  uint32_t pack = 0;
  uint64_t begin = 0;  // of their stored forms in the pack
  uint64_t end = 0;
};

DamagedChunks FindDamagedChunks(const std::string& key) {
  DamagedChunks found;
  const std::string bytes = reltest::ReadFile(WorkPath(std::string(kRelease) + "/" + kManifest));
  chunks::MemorySource source(bytes.data(), bytes.size());
  chunks::ManifestReader reader(source);
  chunks::ManifestHeader header;
  chunks::ManifestFile file;
  chunks::ChunkRef chunk;
  EXPECT_TRUE(reader.ReadHeader(&header)) << reader.Error();
  while (reader.NextFile(&file)) {
    if (file.key != key) continue;
    found.begin = UINT64_MAX;
    while (reader.NextChunk(&chunk)) {
      const auto at = static_cast<uint64_t>(kDamageAt);
      if (chunk.fileOffset + chunk.size <= at || chunk.fileOffset >= at + kDamageBytes) continue;
      found.pack = chunk.pack;
      found.begin = std::min(found.begin, chunk.packOffset);
      found.end = std::max(found.end, chunk.packOffset + chunk.storedSize);
    }
  }
  EXPECT_EQ(reader.Error(), "");
  EXPECT_LT(found.begin, found.end) << key << " not found in " << kManifest;
  return found;
}

// A game at the release's version, installed from its base patch, whose
// large resource is damaged over kDamageBytes at kDamageAt.
class ChunkRepairGame : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }
  void PrepareDamagedGame(const std::string& label, Fault fault) {
    label_ = label;
    hostName_ = "tessaria-" + label + ".exe";
    ASSERT_NO_FATAL_FAILURE(AlterRelease(CopyReleaseForCase(label, kRelease), fault));
    game_ = scratch_.Path("game");
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, hostName_, true, kRelease));
    if (fault == Fault::kManifestKept) {
      fs::create_directories(game_ / "update");
      fs::copy_file(WorkPath(std::string(kRelease) + "/" + kManifest), game_ / "update" / "installed.chunks");
    }
    ExpectGameMatches(game_, kBuild);
    const GameTree tree = ScanGameFolder(WorkPath(kBuild));
    ASSERT_EQ(tree.error, "");
    for (const GameFile& file : tree.files) {
      if (file.logicalPath == kLarge) large_ = file;
    }
    ASSERT_EQ(large_.size, 8u << 20);
    ASSERT_NO_FATAL_FAILURE(Invert(game_ / large_.installedPath, kDamageAt, kDamageBytes));
  }
  // The check completed with one file fixed and the game as listed.
  void ExpectRepaired(const HostRun& run) {
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    ExpectGameStarted(game_);
    EXPECT_NE(run.output.find(CheckDoneText(1)), std::string::npos) << run.output;
    ExpectGameMatches(game_, kBuild);
    EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.1");
    EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CHECK_GAME_FILES"), "");
    EXPECT_NE(Log().find(CheckDoneLogLine(1)), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(game_ / "update" / "chunks"));
    EXPECT_FALSE(fs::exists(game_ / "update" / "moves.record"));
    EXPECT_EQ(Occurrences(Log(), "chunked path not taken"), 0) << Log();
    for (const auto& entry : fs::recursive_directory_iterator(game_)) {
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
  }
  std::string Log() const { return reltest::ReadFile((game_ / "Launch.log").string()); }
  std::string LargeRequest() const { return "maindata/" + large_.key; }

  reltest::ScratchFolder scratch_;
  std::string label_;
  std::string hostName_;
  fs::path game_;
  GameFile large_;
};

class ChunkRepairEndToEnd : public ChunkRepairGame, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(ChunkRepairEndToEnd, FetchesOnlyTheDamagedChunksElseTheWholeFile) {
  const RepairCase& repair = GetParam();
  ASSERT_NO_FATAL_FAILURE(PrepareDamagedGame(repair.label, repair.fault));

  const size_t logStart = AccessLogSize();
  const HostRun run = RunHost(game_, hostName_, scratch_.Path("host-repair.txt"), kDefaultTimeLimitMs, "--repair");
  ASSERT_NO_FATAL_FAILURE(ExpectRepaired(run));
  const std::string line = std::regex_replace(std::string(repair.logLine), std::regex("<file>"), LargeRequest());
  EXPECT_EQ(Occurrences(Log(), line), 1) << Log();

  const std::vector<Request> requests = CaseRequests(label_, logStart);
  EXPECT_EQ(CountRequests(requests, LargeRequest()), repair.fromChunks ? 0 : 1);
  EXPECT_EQ(CountRequests(requests, kManifest), repair.manifestRequests);
  const long long rangeBytes = PackRangeBytes(label_, logStart);
  if (repair.fromChunks) {
    // Exactly the stored chunks over the damaged region: itself and at most
    // a chunk of 64 KiB on either side, far below the file's 8 MiB.
    const DamagedChunks damaged = FindDamagedChunks(large_.key);
    EXPECT_EQ(rangeBytes, static_cast<long long>(damaged.end - damaged.begin));
    EXPECT_GE(rangeBytes, kDamageBytes);
    EXPECT_LE(rangeBytes, kDamageBytes + (128 << 10));
    // One statistics record per transfer; those of the ranges name the pack.
    const std::string marker = CaseMarker(label_);
    const std::string records = StatisticsRecords(marker, static_cast<int>(requests.size()));
    EXPECT_EQ(Occurrences(records, marker), static_cast<int>(requests.size())) << records;
    int packRequests = 0;
    for (const Request& request : requests) packRequests += request.file.find(".pack") != std::string::npos ? 1 : 0;
    EXPECT_GT(packRequests, 0);
    EXPECT_EQ(Occurrences(records, marker + "chunks/tessaria-1.0.0.1-1.pack\""), packRequests) << records;
  } else {
    EXPECT_GE(rangeBytes, 0) << "a pack request without a bounded range";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, ChunkRepairEndToEnd,
    ::testing::Values(
        RepairCase{"ChunkRepairDamaged", Fault::kNone, "chunk repair: <file> rebuilt from its chunks", true, 1},
        RepairCase{"ChunkRepairManifestKept", Fault::kManifestKept, "chunk repair: <file> rebuilt from its chunks",
                   true, 0},
        RepairCase{"ChunkRepairNoManifest", Fault::kManifestMissing,
                   "chunk repair not taken: manifest chunks/tessaria-1.0.0.1.manifest could not be fetched; 1 files "
                   "fetched whole",
                   false, 2},
        RepairCase{"ChunkRepairPackDamaged", Fault::kPackDamaged, "chunk repair of <file> failed: the chunks at ",
                   false, 1},
        RepairCase{"ChunkRepairChunksNotTheMd5", Fault::kChunksNotTheMd5,
                   "chunk repair of <file> failed: the rebuilt file does not have its MD5; the file is fetched whole",
                   false, 1}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.label); });

// Stopped while the damaged chunks arrive (their range's partial file in the
// chunk store; the download limit makes it last about a second): the
// damaged file is left as it was, never half written, and the request
// stays; the next start repairs it from chunks.
TEST_F(ChunkRepairGame, AStopDuringTheRepairLeavesTheDamagedFileAndTheNextStartRepairsIt) {
  ASSERT_NO_FATAL_FAILURE(PrepareDamagedGame("ChunkRepairStopped", Fault::kNone));
  const fs::path large = game_ / large_.installedPath;
  std::string damagedMd5;
  ASSERT_TRUE(Md5OfFile(large.u8string(), &damagedMd5));
  SetIni(game_ / "gameconfig.ini", "DOWNLOAD_LIMIT_KIB", "64");
  const DamagedChunks damaged = FindDamagedChunks(large_.key);
  const std::string partialRange = "update\\chunks\\" + std::to_string(damaged.pack) + "-" +
                                   std::to_string(damaged.begin) + "-" + std::to_string(damaged.end) + ".range.tmp";

  const HostRun stopped = RunHost(game_, hostName_, scratch_.Path("host-stopped.txt"), kDefaultTimeLimitMs,
                                  "--repair --stop-when-exists " + partialRange);
  ASSERT_EQ(stopped.exitCode, 4u) << stopped.output;
  std::string md5;
  EXPECT_TRUE(Md5OfFile(large.u8string(), &md5));
  EXPECT_EQ(md5, damagedMd5);
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CHECK_GAME_FILES"), "1");
  EXPECT_EQ(Occurrences(Log(), "chunk repair"), 0) << Log();

  SetIni(game_ / "gameconfig.ini", "DOWNLOAD_LIMIT_KIB", "");
  const size_t logStart = AccessLogSize();
  const HostRun next = RunHost(game_, hostName_, scratch_.Path("host-next.txt"));
  ASSERT_NO_FATAL_FAILURE(ExpectRepaired(next));
  EXPECT_EQ(Occurrences(Log(), "chunk repair: " + LargeRequest() + " rebuilt from its chunks"), 1) << Log();
  EXPECT_EQ(CountRequests(CaseRequests(label_, logStart), LargeRequest()), 0);
}

}  // namespace
