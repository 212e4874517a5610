// End to end: a release written with --chunked (manifests and packs beside
// the patches, a "Chunks" child in the signed serverver.dat). An installed
// game updates 1.0.0.1 -> 1.0.0.3 through the chunked path: the manifests of
// both versions, range requests on the packs for the chunks no local file
// holds, the new checksum list, and no patch archive; with and without the
// operator's key. A local file changed since the last update gives no
// chunks, though the step needs them. A fresh folder (the base patch to fetch), a manifest missing on
// both mirrors or forged (not the bytes the signed release names) take the
// patches, with the reason in Launch.log; so does a manifest whose chunks do
// not give the MD5 it lists. A pack with a damaged chunk on the
// primary mirror is taken from the other; damaged on both, the patches take
// over. The manifest of the version a chunked update recorded is kept in
// "update\": the next update fetches only the server version's, unless the
// kept file is not the one the release names. Every case ends with the
// folder exactly as 1.0.0.3: its files in place, the files the steps remove
// gone. A host killed between two moves into place leaves files of a
// version never recorded; the next run, to a newer version that returns one
// of them to its old bytes, reads them and ends exactly as the newest list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/checksum_list.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/held_library.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/utf8_file.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kInstalledManifest[] = "chunks/tessaria-1.0.0.1.manifest";
constexpr char kServerManifest[] = "chunks/tessaria-1.0.0.3.manifest";
constexpr char kKeptManifest[] = "installed.chunks";  // in "update\": the recorded version's
constexpr char kMovesRecord[] = "moves.record";       // in "update\": the files a step is moving

enum class Alteration {
  kNone,
  kInstalledManifestMissing,
  kServerManifestForged,
  kServerChunksSwapped,    // two files of the server's manifest given each other's chunks (no key)
  kInstalledManifestKept,  // as the chunked update to 1.0.0.1 left it
  kKeptManifestChanged,    // the same, one byte of it changed since
  kListWithRemainder,      // the checksum list with bytes after its last whole record
};

// One byte of a file changed, its size kept: only a SHA-256 can tell.
void FlipByte(const fs::path& path) {
  std::fstream bytes(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(bytes.good());
  bytes.seekg(40);
  const char byte = static_cast<char>(bytes.get());
  bytes.seekp(40);
  bytes.put(static_cast<char>(byte ^ 0x5a));
}

struct ChunkedStart {
  const char* label;
  bool installed;  // 1.0.0.1 installed (else a fresh folder that fetches the base patch)
  bool keyed;      // the operator's public key in configbase.ini
  Alteration alteration;
  const char* logLine;         // the chunked step's line in Launch.log
  int installedManifestTries;  // requests of each manifest nginx must log
  int serverManifestTries;
  bool chunkedPath;  // updated from chunks (else through the patches)
  bool rangesAsked;  // range requests on the packs (the chunked path, or one that failed in its rebuild)
};

// The release served to a case: the shared one, or an altered copy under
// the case's own path.
void ServeRelease(const ChunkedStart& start) {
  if (start.alteration != Alteration::kInstalledManifestMissing &&
      start.alteration != Alteration::kServerManifestForged && start.alteration != Alteration::kServerChunksSwapped &&
      start.alteration != Alteration::kListWithRemainder)
    return;
  const fs::path release = CopyReleaseForCase(start.label, "release-chunked");
  if (start.alteration == Alteration::kInstalledManifestMissing) {
    ASSERT_TRUE(fs::remove(release / kInstalledManifest));
  } else if (start.alteration == Alteration::kListWithRemainder) {
    // Whole records are read, the rest ignored (the keyless engine names no
    // digest of the list, so the copy is taken as the operator's).
    std::ofstream(release / "md5filesdata.dat", std::ios::binary | std::ios::app) << std::string(30, '\x5a');
  } else if (start.alteration == Alteration::kServerManifestForged) {
    FlipByte(release / kServerManifest);
  } else {
    // render.dll and stone.tex, both rebuilt by the step and of one size,
    // swap their chunks: every chunk is intact, neither file gets its MD5.
    ASSERT_NO_FATAL_FAILURE(RewriteManifest(release, kServerManifest, [](std::vector<ManifestEntry>& files) {
      ManifestEntry* render = nullptr;
      ManifestEntry* stone = nullptr;
      for (ManifestEntry& entry : files) {
        if (entry.file.path == "render.dll") render = &entry;
        if (entry.file.path == "data/textures/stone.tex") stone = &entry;
      }
      ASSERT_TRUE(render && stone);
      ASSERT_EQ(render->file.size, stone->file.size);
      std::swap(render->chunks, stone->chunks);
    }));
  }
}

// The installed version's manifest where the engine keeps it.
void KeepInstalledManifest(const ChunkedStart& start, const fs::path& game) {
  if (start.alteration != Alteration::kInstalledManifestKept && start.alteration != Alteration::kKeptManifestChanged)
    return;
  fs::create_directories(game / "update");
  fs::copy_file(WorkPath(std::string("release-chunked/") + kInstalledManifest), game / "update" / kKeptManifest);
  if (start.alteration == Alteration::kKeptManifestChanged) FlipByte(game / "update" / kKeptManifest);
}

// A game folder of one case, its stand-in closed at the end.
class ChunkedGameCase : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }
  // Runs the host once on the case's game, which must end at 1.0.0.3 (the
  // game build `build`: its files in place, those that 1.0.0.1 has and it
  // has not gone) with the game started; *log is its Launch.log.
  void UpdateToNewest(const std::string& hostName, std::string* log, const std::string& build = "games/1.0.0.3",
                      const char* output = "host-output.txt") {
    const HostRun run = RunHost(game_, hostName, scratch_.Path(output));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    ExpectGameStarted(game_);
    ExpectGameMatches(game_, build);
    ExpectRemovedGone(game_, "games/1.0.0.1", build);
    EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
    EXPECT_FALSE(fs::exists(game_ / "update" / kMovesRecord));
    *log = reltest::ReadFile((game_ / "Launch.log").string());
  }
  reltest::ScratchFolder scratch_;
  fs::path game_;
};

class ChunkedReleaseUpdate : public ChunkedGameCase, public ::testing::WithParamInterface<ChunkedStart> {};

TEST_P(ChunkedReleaseUpdate, UpdatesFromChunksOrThroughThePatches) {
  const ChunkedStart& start = GetParam();
  const std::string hostName = std::string("tessaria-chunked-") + start.label + ".exe";
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(ServeRelease(start));
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, start.label, hostName, start.installed, "release-chunked"));
  if (start.keyed) SetIni(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
  ASSERT_NO_FATAL_FAILURE(KeepInstalledManifest(start, game_));
  // The release really is a chunked one.
  ASSERT_TRUE(fs::exists(WorkPath("release-chunked/chunks/tessaria-1.0.0.3.manifest")));
  const size_t logStart = AccessLogSize();

  std::string log;
  ASSERT_NO_FATAL_FAILURE(UpdateToNewest(hostName, &log));
  EXPECT_EQ(log.find("release signature invalid"), std::string::npos) << log;
  EXPECT_EQ(Occurrences(log, start.logLine), 1) << log;

  const std::vector<Request> requests = CaseRequests(start.label, logStart);
  EXPECT_EQ(CountRequests(requests, kStepZip), start.chunkedPath ? 0 : 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), start.chunkedPath ? 0 : 1);
  EXPECT_EQ(CountRequests(requests, kBasePatch), start.installed ? 0 : 1);
  EXPECT_EQ(CountRequests(requests, kInstalledManifest), start.installedManifestTries);
  EXPECT_EQ(CountRequests(requests, kServerManifest), start.serverManifestTries);
  EXPECT_EQ(CountRequests(requests, "md5filesdata.dat"), 1);
  int packRequests = 0;
  for (const Request& request : requests) {
    if (request.file.find(".pack") != std::string::npos) {
      ++packRequests;
      EXPECT_EQ(request.status, 206) << "not a range answer: " << request.file;
    }
    if (start.alteration == Alteration::kNone) {
      EXPECT_LT(request.status, 300) << request.file;
    }
  }
  if (start.rangesAsked) {
    EXPECT_GT(packRequests, 0);
    // Each asks for a range with an end: "Range: bytes=A-B".
    const std::string access = AccessLog().substr(logStart);
    const std::regex packLine("GET /" + std::string(start.label) + "/chunks/[^ ]+\\.pack[^\n]*");
    const std::regex boundedRange("range=\"bytes=[0-9]+-[0-9]+\"");
    int bounded = 0;
    for (std::sregex_iterator it(access.begin(), access.end(), packLine), end; it != end; ++it)
      bounded += std::regex_search(it->str(), boundedRange) ? 1 : 0;
    EXPECT_EQ(bounded, packRequests) << access;
    // One statistics record per transfer; those of the ranges name the packs.
    const std::string marker = CaseMarker(start.label);
    const std::string records = StatisticsRecords(marker, static_cast<int>(requests.size()));
    EXPECT_EQ(Occurrences(records, marker), static_cast<int>(requests.size())) << records;
    const std::regex packRecord(marker + "chunks/[^\"]+\\.pack\"");
    const std::regex patchRecord(marker + "[^\"]+-to-[^\"]+\"");
    const auto count = [&records](const std::regex& pattern) {
      return static_cast<int>(
          std::distance(std::sregex_iterator(records.begin(), records.end(), pattern), std::sregex_iterator()));
    };
    EXPECT_EQ(count(packRecord), packRequests) << records;
    EXPECT_EQ(count(patchRecord), start.chunkedPath ? 0 : 2) << records;
  } else {
    EXPECT_EQ(packRequests, 0);
  }
  EXPECT_EQ(Occurrences(log, "chunked update done: 1.0.0.3 recorded"), start.chunkedPath ? 1 : 0) << log;
  EXPECT_FALSE(fs::exists(game_ / "update" / "chunks"));
  // The recorded version's manifest is kept for the next update.
  const fs::path kept = game_ / "update" / kKeptManifest;
  ASSERT_EQ(fs::exists(kept), start.chunkedPath);
  if (start.chunkedPath) {
    EXPECT_TRUE(reltest::ReadFile(kept.string()) ==
                reltest::ReadFile(WorkPath(std::string("release-chunked/") + kServerManifest)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ChunkedReleaseUpdate,
    ::testing::Values(
        ChunkedStart{"ChunkedKeyless", true, false, Alteration::kNone,
                     "chunked path taken: 1.0.0.1 -> 1.0.0.3, 4 files to rebuild, 0 local files checked out", 1, 1,
                     true, true},
        ChunkedStart{"ChunkedKeyed", true, true, Alteration::kNone,
                     "chunked path taken: 1.0.0.1 -> 1.0.0.3, 4 files to rebuild, 0 local files checked out", 1, 1,
                     true, true},
        ChunkedStart{"ChunkedFresh", false, true, Alteration::kNone,
                     "chunked path not taken: the base patch is not installed yet; the patches are used", 0, 0, false,
                     false},
        ChunkedStart{"ChunkedManifestMissing", true, false, Alteration::kInstalledManifestMissing,
                     "chunked path not taken: manifest chunks/tessaria-1.0.0.1.manifest could not be fetched", 2, 0,
                     false, false},
        ChunkedStart{"ChunkedManifestForged", true, true, Alteration::kServerManifestForged,
                     "chunked path not taken: manifest chunks/tessaria-1.0.0.3.manifest could not be fetched", 1, 2,
                     false, false},
        ChunkedStart{"ChunkedChunksNotTheMd5", true, false, Alteration::kServerChunksSwapped,
                     "chunked update failed: the rebuilt data/textures/stone.tex does not have its MD5; the patches "
                     "are used",
                     1, 1, false, true},
        ChunkedStart{"ChunkedManifestKept", true, true, Alteration::kInstalledManifestKept,
                     "chunked path taken: 1.0.0.1 -> 1.0.0.3, 4 files to rebuild, 0 local files checked out", 0, 1,
                     true, true},
        ChunkedStart{"ChunkedKeptManifestChanged", true, false, Alteration::kKeptManifestChanged,
                     "chunked path taken: 1.0.0.1 -> 1.0.0.3, 4 files to rebuild, 0 local files checked out", 1, 1,
                     true, true},
        ChunkedStart{"ChunkedListWithRemainder", true, false, Alteration::kListWithRemainder,
                     "chunked path taken: 1.0.0.1 -> 1.0.0.3, 4 files to rebuild, 0 local files checked out", 1, 1,
                     true, true}),
    [](const ::testing::TestParamInfo<ChunkedStart>& info) { return std::string(info.param.label); });

// A pack of the release with one byte of a stored chunk changed: the range
// that holds it arrives whole (206) but a chunk in it does not decode to its
// SHA-256.
constexpr char kNewestPack[] = "chunks/tessaria-1.0.0.3-1.pack";

void DamagePack(const fs::path& release) {
  const fs::path pack = release / kNewestPack;
  const auto size = static_cast<std::streamoff>(fs::file_size(pack));
  std::fstream bytes(pack, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(bytes.good());
  bytes.seekg(size / 2);
  const char byte = static_cast<char>(bytes.get());
  bytes.seekp(size / 2);
  bytes.put(static_cast<char>(byte ^ 0x5a));
}

struct DamagedStart {
  const char* label;
  bool fallbackDamaged;  // the second mirror serves the damaged pack too
};

class ChunkedDamagedPack : public ChunkedGameCase, public ::testing::WithParamInterface<DamagedStart> {};

TEST_P(ChunkedDamagedPack, TheOtherMirrorServesTheChunkElseThePatchesTakeOver) {
  const DamagedStart& start = GetParam();
  const std::string label = start.label;
  const std::string fallbackLabel = label + "Fallback";
  ASSERT_NO_FATAL_FAILURE(DamagePack(CopyReleaseForCase(label, "release-chunked")));
  const fs::path fallback = CopyReleaseForCase(fallbackLabel, "release-chunked");
  if (start.fallbackDamaged) {
    ASSERT_NO_FATAL_FAILURE(DamagePack(fallback));
  }
  const std::string hostName = "tessaria-chunked-" + label + ".exe";
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, hostName, true, "release-chunked"));
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL2", CaseBaseUrl(fallbackLabel));
  const size_t logStart = AccessLogSize();

  std::string log;
  ASSERT_NO_FATAL_FAILURE(UpdateToNewest(hostName, &log));
  const std::vector<Request> primary = CaseRequests(label, logStart);
  const std::vector<Request> second = CaseRequests(fallbackLabel, logStart);
  EXPECT_EQ(CountRequests(primary, kNewestPack), 1);
  EXPECT_EQ(CountRequests(second, kNewestPack), 1);
  if (start.fallbackDamaged) {
    EXPECT_EQ(Occurrences(log, "chunked update failed: the chunks at "), 1) << log;
    EXPECT_NE(log.find(std::string("of ") + kNewestPack + " could not be fetched intact"), std::string::npos) << log;
    EXPECT_EQ(CountRequests(primary, kStepZip) + CountRequests(second, kStepZip), 1);
    EXPECT_EQ(CountRequests(primary, kStep7z) + CountRequests(second, kStep7z), 1);
  } else {
    EXPECT_EQ(Occurrences(log, "chunked update done: 1.0.0.3 recorded"), 1) << log;
    EXPECT_EQ(CountRequests(primary, kStepZip) + CountRequests(second, kStepZip), 0);
    EXPECT_EQ(CountRequests(primary, kStep7z) + CountRequests(second, kStep7z), 0);
  }
  EXPECT_FALSE(fs::exists(game_ / "update" / "chunks"));
}

INSTANTIATE_TEST_SUITE_P(Mirrors, ChunkedDamagedPack,
                         ::testing::Values(DamagedStart{"ChunkedDamagedPrimary", false},
                                           DamagedStart{"ChunkedDamagedBoth", true}),
                         [](const ::testing::TestParamInfo<DamagedStart>& info) {
                           return std::string(info.param.label);
                         });

// A library of the game held by a running program while the chunked update
// puts its new version in place: the files before it in the manifest's order
// are already moved, so the step cannot simply give up. The held library is
// renamed aside (it cannot be deleted while held, so it stays under a
// "<digits>.dll" name) and the new one takes its name, as the patches'
// extraction does: the chunked update completes without a patch.
TEST_F(ChunkedGameCase, AHeldLibraryIsMovedAsideAndTheChunkedUpdateCompletes) {
  const std::string label = "ChunkedLibraryInUse";
  const std::string hostName = "tessaria-chunked-" + label + ".exe";
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, hostName, true, "release-chunked"));
  // render.dll changes by 1.0.0.3. The sample game's libraries are not
  // loadable images, so the installed one becomes one (a copy of the engine
  // library) before it is held.
  const fs::path library = game_ / "render.dll";
  ASSERT_TRUE(CopyFileA((game_ / "start.tsa").string().c_str(), library.string().c_str(), FALSE));
  const std::string heldBytes = reltest::ReadFile(library.string());
  HeldLibrary held(library);
  ASSERT_TRUE(held.Held());
  const size_t logStart = AccessLogSize();

  std::string log;
  ASSERT_NO_FATAL_FAILURE(UpdateToNewest(hostName, &log));
  EXPECT_EQ(Occurrences(log, "chunked update done: 1.0.0.3 recorded"), 1) << log;
  for (const Request& request : CaseRequests(label, logStart))
    EXPECT_EQ(request.file.find("-to-"), std::string::npos) << "a patch was fetched: " << request.file;
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(game_)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".dll" && name.find_first_not_of("0123456789") == name.size() - 4)
      aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u) << "one library moved aside expected:\n" << log;
  EXPECT_EQ(reltest::ReadFile(aside[0].string()), heldBytes);
  held.Release();
  EXPECT_TRUE(fs::remove(aside[0]));  // an ordinary file again once nothing holds it
}

// A run of the larger chunked release cut short in the middle of the fetch
// (the host killed once the first range is kept, the download limit making
// the fetch last a few seconds) or of the rebuild (the engine stopped as the
// player closing the launcher does, once the sixth file is being rebuilt).
// Nothing is recorded or moved into place; the next run uses the ranges the
// first one kept and fetches only the others, and rebuilds a file of the new
// version from the chunks of a local file.
struct Interruption {
  const char* label;
  bool killInFetch;  // else stop in the rebuild
};

class ChunkedInterrupted : public ChunkedGameCase, public ::testing::WithParamInterface<Interruption> {
 protected:
  size_t KeptRanges() const {
    size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(game_ / "update" / "chunks", ec))
      count += entry.path().extension() == ".range" ? 1 : 0;
    return count;
  }
};

TEST_P(ChunkedInterrupted, RecordsNothingAndTheNextRunFetchesOnlyWhatIsMissing) {
  const Interruption& cut = GetParam();
  const std::string hostName = std::string("tessaria-chunked-") + cut.label + ".exe";
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, cut.label, hostName, true, "release-chunked-big"));
  const fs::path gameConfig = game_ / "gameconfig.ini";
  if (cut.killInFetch) {
    SetIni(gameConfig, "DOWNLOAD_LIMIT_KIB", "6144");  // 24 MiB in about four seconds
    HostProcess host;
    ASSERT_TRUE(host.Start(game_, hostName, scratch_.Path("host-first.txt")));
    bool killed = false;
    for (int i = 0; i < 24000 && !killed; ++i) {  // at most about 2 minutes
      if (host.Wait(0)) break;
      if (KeptRanges() > 0) {
        host.Terminate();
        killed = true;
      } else {
        Sleep(5);
      }
    }
    ASSERT_TRUE(killed) << "the host ended before a range was kept:\n" << host.Output();
  } else {
    const HostRun stopped = RunHost(game_, hostName, scratch_.Path("host-first.txt"), kDefaultTimeLimitMs,
                                    "--stop-when-exists update\\chunks\\rebuild-5.tmp");
    ASSERT_EQ(stopped.exitCode, 4u) << "the host did not stop in the rebuild:\n" << stopped.output;
  }
  // Nothing half done: the installed version as it was, its version recorded.
  EXPECT_EQ(IniValue(gameConfig, "CurVer"), "1.0.0.1");
  ExpectGameMatches(game_, "games/1.0.0.1");
  const size_t kept = KeptRanges();
  ASSERT_GT(kept, 0u);

  SetIni(gameConfig, "DOWNLOAD_LIMIT_KIB", "");
  const size_t logStart = AccessLogSize();
  std::string log;
  ASSERT_NO_FATAL_FAILURE(UpdateToNewest(hostName, &log, "games-chunked-big/1.0.0.3", "host-second.txt"));
  EXPECT_EQ(Occurrences(log, "chunked update done: 1.0.0.3 recorded"), 1) << log;
  // data/bulk/copy.bin, a copy of voxapc.exe, is rebuilt from the chunks of
  // the local voxapc.exe: every byte of it is at hand.
  const std::string atHand =
      ", " + std::to_string(fs::file_size(fs::path(WorkPath("games/1.0.0.1")) / "voxapc.exe")) + " bytes at hand, ";
  EXPECT_EQ(Occurrences(log, atHand), 1) << log;
  // The plan names its requests; the kept ranges are not asked for again.
  const size_t at = log.find(" bytes to fetch in ");
  ASSERT_NE(at, std::string::npos) << log;
  const size_t planned = std::strtoul(log.c_str() + at + std::strlen(" bytes to fetch in "), nullptr, 10);
  // Killed in the fetch: some ranges kept; stopped in the rebuild: every one.
  if (cut.killInFetch) {
    EXPECT_GT(planned, kept) << log;
  } else {
    EXPECT_EQ(planned, kept) << log;
  }
  int packRequests = 0;
  for (const Request& request : CaseRequests(cut.label, logStart)) {
    packRequests += request.file.find(".pack") != std::string::npos ? 1 : 0;
    EXPECT_EQ(request.file.find("-to-"), std::string::npos) << "a patch was fetched: " << request.file;
  }
  EXPECT_EQ(static_cast<size_t>(packRequests), cut.killInFetch ? planned - kept : 0u) << log;
  EXPECT_FALSE(fs::exists(game_ / "update" / "chunks"));
}

INSTANTIATE_TEST_SUITE_P(Cuts, ChunkedInterrupted,
                         ::testing::Values(Interruption{"ChunkedKilledInFetch", true},
                                           Interruption{"ChunkedStoppedInRebuild", false}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                           return std::string(info.param.label);
                         });

// A local file whose chunks the step needs changed since the last update, its
// size kept: the stand-in program, whose bytes data/bulk/copy.bin of 1.0.0.3
// repeats. Its MD5 is read before any of its chunks is used; it gives none,
// they come from the packs, and the check after the update puts the program
// back (the step keeps it).
TEST_F(ChunkedGameCase, ALocalFileWhoseChunksTheStepNeedsGivesNoneOnceChanged) {
  const std::string label = "ChunkedLocalFileChanged";
  const std::string hostName = "tessaria-chunked-" + label + ".exe";
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, hostName, true, "release-chunked-big"));
  ASSERT_NO_FATAL_FAILURE(FlipByte(game_ / "voxapc.exe"));
  const size_t logStart = AccessLogSize();

  std::string log;
  ASSERT_NO_FATAL_FAILURE(UpdateToNewest(hostName, &log, "games-chunked-big/1.0.0.3"));
  EXPECT_EQ(Occurrences(log, ", 0 local files checked out, 0 bytes at hand, "), 1) << log;
  EXPECT_EQ(Occurrences(log, "chunked update done: 1.0.0.3 recorded"), 1) << log;
  for (const Request& request : CaseRequests(label, logStart))
    EXPECT_EQ(request.file.find("-to-"), std::string::npos) << "a patch was fetched: " << request.file;
}

// The installed path of a file of a game build.
std::string InstalledPathOf(const std::string& build, const std::string& logicalPath) {
  const GameTree tree = ScanGameFolder(WorkPath(build));
  for (const GameFile& file : tree.files) {
    if (file.logicalPath == logicalPath) return file.installedPath;
  }
  ADD_FAILURE() << logicalPath << " is not a file of " << build << tree.error;
  return std::string();
}

// The host killed between two moves of a chunked step: 1.0.0.1 -> 1.0.0.2
// edits the large resource large.bin, changes the resource grass.tex and
// adds 500 small files, moved into place in the manifest's order (those two
// first), so that the kill comes once the first small file is in place.
// CurVer stays 1.0.0.1 while large.bin, grass.tex and some of the new files
// are the step's. The next run finds 1.0.0.3, which keeps the step's
// large.bin (already in place: not fetched again), has grass.tex as 1.0.0.1
// had it and none of the small files: the same MD5 in the manifests of
// 1.0.0.1 and 1.0.0.3 does not make grass.tex trusted (nor does the check
// after the update compare it: its record is as in the list of the last
// update), and the small files go: the game ends exactly as 1.0.0.3 lists
// it. With flat manifests and with paged ones (where grass.tex lies in a
// page both versions share, never fetched otherwise).
struct KilledInMoves {
  const char* label;
  const char* stepRelease;   // 1.0.0.2 the newest
  const char* newerRelease;  // 1.0.0.3 the newest
  bool movesByKey;           // the files are moved in the order of their keys (paged), else of their paths
};

class ChunkedKilledInMoves : public ChunkedGameCase, public ::testing::WithParamInterface<KilledInMoves> {};

TEST_P(ChunkedKilledInMoves, ThenANewerVersionEndsExactlyAsTheNewestList) {
  const std::string label = GetParam().label;
  const std::string hostName = "tessaria-chunked-" + label + ".exe";
  const std::string stepBuild = "games-chunked-return/1.0.0.2";
  const std::string oldRelease = GetParam().stepRelease;
  ASSERT_NO_FATAL_FAILURE(CopyReleaseForCase(label, oldRelease));
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, hostName, true, oldRelease));
  // The lists a game that completed its update to 1.0.0.1 keeps.
  const GameTree installed = ScanGameFolder(WorkPath("games-chunked-return/1.0.0.1"));
  ASSERT_EQ(installed.error, "");
  reltest::WriteFile((game_ / "md5filesdata.dat").string(), ChecksumListBytes(installed.files));
  reltest::WriteFile((game_ / "md5filesdatacmp.dat").string(), ChecksumListBytes(installed.files));
  const fs::path returning = game_ / Utf8Path(InstalledPathOf(stepBuild, "data/textures/grass.tex"));
  // The small file moved first after large.bin and grass.tex, and the one
  // moved last, in the order the plan moves them.
  std::map<std::string, std::string> installedPaths;  // logical -> installed, of the step's build
  for (const GameFile& file : ScanGameFolder(WorkPath(stepBuild)).files)
    installedPaths[file.logicalPath] = file.installedPath;
  const auto moveOrder = [&](const std::string& logicalPath) {
    return GetParam().movesByKey ? installedPaths[logicalPath] : logicalPath;
  };
  const std::string before = std::max(moveOrder("data/bulk/large.bin"), moveOrder("data/textures/grass.tex"));
  std::string watched;
  std::string last;
  for (int i = 0; i < 500; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "data/zbulk/part%05d.bin", i);
    const std::string order = moveOrder(name);
    if (order > before && (watched.empty() || order < moveOrder(watched))) watched = name;
    if (last.empty() || order > moveOrder(last)) last = name;
  }
  ASSERT_FALSE(watched.empty()) << "no small file is moved after the two resources";
  const fs::path firstAdded = game_ / Utf8Path(installedPaths[watched]);
  const fs::path lastAdded = game_ / Utf8Path(installedPaths[last]);
  std::string firstRun;
  {
    HostProcess host;
    ASSERT_TRUE(host.Start(game_, hostName, scratch_.Path("host-first.txt")));
    bool killed = false;
    for (int i = 0; i < 120000 && !killed; ++i) {  // at most a few minutes
      if (host.Wait(0)) break;
      if (fs::exists(firstAdded)) {
        host.Terminate();
        killed = true;
      } else {
        Sleep(1);
      }
    }
    ASSERT_TRUE(killed) << "the host ended before the step moved its files:\n" << host.Output();
    firstRun = host.Output();
  }
  // Killed among the moves: grass.tex is the step's, the last new file not
  // yet in place, the step's version not recorded.
  ASSERT_FALSE(fs::exists(lastAdded)) << "the kill came after the last move";
  ASSERT_TRUE(fs::exists(game_ / "update" / kMovesRecord)) << firstRun;
  std::string md5;
  ASSERT_TRUE(Md5OfFile(returning.u8string(), &md5));
  ASSERT_EQ(md5, Md5OfText(reltest::ReadFile(WorkPath(stepBuild + "/data/textures/grass.tex"))));
  ASSERT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.1");

  ASSERT_NO_FATAL_FAILURE(CopyReleaseForCase(label, GetParam().newerRelease));
  const size_t logStart = AccessLogSize();
  std::string log;
  ASSERT_NO_FATAL_FAILURE(UpdateToNewest(hostName, &log, "games-chunked-return/1.0.0.3", "host-second.txt"));
  ExpectRemovedGone(game_, stepBuild, "games-chunked-return/1.0.0.3");
  EXPECT_EQ(Occurrences(log, "chunked update: a step cut short was moving "), 1) << log;
  EXPECT_EQ(Occurrences(log, "chunked update done: 1.0.0.3 recorded"), 1) << log;
  long long packBytes = 0;
  for (const Request& request : CaseRequests(label, logStart)) {
    EXPECT_EQ(request.file.find("-to-"), std::string::npos) << "a patch was fetched: " << request.file;
    if (request.file.find(".pack") != std::string::npos) packBytes += request.bytesSent;
  }
  // grass.tex's 16 KiB, not large.bin's 2 MiB: the step's large.bin was read
  // and found at 1.0.0.3's MD5.
  EXPECT_LT(packBytes, 1 << 20) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, ChunkedKilledInMoves,
    ::testing::Values(KilledInMoves{"ChunkedKilledInMoves", "release-chunked-return-old", "release-chunked-return",
                                    false},
                      KilledInMoves{"ChunkedKilledInMovesPaged", "release-chunked-return-old-paged",
                                    "release-chunked-return-paged", true}),
    [](const ::testing::TestParamInfo<KilledInMoves>& info) { return std::string(info.param.label); });

}  // namespace
