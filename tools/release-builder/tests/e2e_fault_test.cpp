// End to end, the faults an update must survive: the real engine host under
// Wine against the release served by nginx, every case under a www path of
// its own. A refused primary mirror, the host killed during extraction, a
// game library held open, a game already current, malicious releases, and
// the English texts of a player's "voxa.cfg".
#include <winsock2.h>  // before windows.h (through e2e_support.h)

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/held_library.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "resscript/res_interfaces.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kServerArchive[] = "serverBQ.zip";

// Launch.log lines (GBK): "开始检查游戏内容" (no patch: the file check starts at
// once), "开始检查游戏文件" (after the patches), "开始更新游戏内容".
constexpr char kLogCheckContent[] = "\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xD3\xCE\xCF\xB7\xC4\xDA\xC8\xDD";
constexpr char kLogCheckFiles[] = "\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE";
constexpr char kLogUpdateContent[] = "\xBF\xAA\xCA\xBC\xB8\xFC\xD0\xC2\xD3\xCE\xCF\xB7\xC4\xDA\xC8\xDD";

std::string HostName(const std::string& label) { return "tessaria-fault-" + label + ".exe"; }

// The files of a folder (names only, not recursive).
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The one game case: its scratch folder, its game folder and host name.
class FaultCase : public ::testing::Test {
 protected:
  void Prepare(const std::string& label, const std::string& release = "release") {
    label_ = label;
    logStart_ = AccessLogSize();
    game_ = fs::path(scratch_.Path("game"));
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label_, HostName(label_), true, release));
  }
  HostRun Run(const std::string& outputName = "host-output.txt") {
    return RunHost(game_, HostName(label_), scratch_.Path(outputName));
  }
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }

  reltest::ScratchFolder scratch_;
  std::string label_;
  size_t logStart_ = 0;
  fs::path game_;
};

// A 127.0.0.1 port that refuses connections for the object's lifetime: a
// socket bound to it that never listens, so no other program takes the port.
class RefusingPort {
 public:
  RefusingPort() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (socket_ != INVALID_SOCKET && bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~RefusingPort() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    if (started_) WSACleanup();
  }
  int Port() const { return port_; }
  // A connection attempt is refused (not accepted, not timed out).
  bool Refuses() const {
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port_));
    const bool refused = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                         WSAGetLastError() == WSAECONNREFUSED;
    closesocket(probe);
    return refused;
  }

 private:
  bool started_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

TEST_F(FaultCase, PrimaryMirrorRefusingConnectionsFallsBackAndKeepsTheWorkingUrl) {
  ASSERT_NO_FATAL_FAILURE(Prepare("PrimaryRefused"));
  RefusingPort closed;
  ASSERT_NE(closed.Port(), 0);
  ASSERT_TRUE(closed.Refuses());
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/" + label_ + "/";
  const std::string working = CaseBaseUrl(label_);
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL", refused);
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL2", working);

  const HostRun run = Run();
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  // The fallback became the primary URL, for this run's later steps and the
  // next runs.
  EXPECT_EQ(IniValue(game_ / "configload.ini", "SERVERVER_FILENAME_URL"), working);
  EXPECT_EQ(IniValue(game_ / "configload.ini", "SERVERVER_FILENAME_URL2"), working);
  EXPECT_TRUE(closed.Refuses()) << "the refusing port changed during the run";
}

// The host's extraction progress text, "解压进度(" in UTF-8.
constexpr char kExtractionText[] = "\xE8\xA7\xA3\xE5\x8E\x8B\xE8\xBF\x9B\xE5\xBA\xA6(";

// The release of this case adds many files in its last step (a 7z archive),
// so extracting it takes a while (see e2e_release_server.sh).
TEST_F(FaultCase, HostKilledDuringExtractionFinishesOnTheNextRunWithoutFetchingAgain) {
  ASSERT_NO_FATAL_FAILURE(Prepare("KilledDuringExtraction", "release-slow"));
  const fs::path gameConfig = game_ / "gameconfig.ini";
  const fs::path lastArchive = game_ / "update" / kStep7z;

  {
    HostProcess host;
    ASSERT_TRUE(host.Start(game_, HostName(label_), scratch_.Path("host-first.txt")));
    // Kill it once the first step is applied (CurVer at the middle version)
    // and the host has shown the extraction under way, while the last
    // archive still waits in "update\" being extracted. (The first step's
    // few files extract within a tick of the host, so CurVer alone can come
    // before any extraction text.)
    bool killed = false;
    for (int i = 0; i < 12000 && !killed; ++i) {  // at most about 2 minutes
      if (host.Wait(0)) break;
      if (IniValue(gameConfig, "CurVer") == "1.0.0.2" && fs::exists(lastArchive) &&
          host.Output().find(kExtractionText) != std::string::npos) {
        host.Terminate();
        killed = true;
      } else {
        Sleep(10);
      }
    }
    ASSERT_TRUE(killed) << "the host ended before the last archive was extracted (exit code " << host.ExitCode()
                        << "):\n"
                        << host.Output();
    // The extraction was under way.
    EXPECT_NE(host.Output().find(kExtractionText), std::string::npos) << host.Output();
  }
  // The state the kill left: the first step applied and recorded, the last
  // archive complete in "update\" (no partial download beside it).
  ASSERT_EQ(IniValue(gameConfig, "CurVer"), "1.0.0.2");
  ASSERT_TRUE(fs::exists(lastArchive));
  EXPECT_EQ(fs::file_size(lastArchive), fs::file_size(WorkPath("release-slow/" + std::string(kStep7z))));
  EXPECT_FALSE(fs::exists(lastArchive.string() + ".tmp"));
  EXPECT_FALSE(fs::exists(game_ / "update" / kStepZip));

  const HostRun second = Run("host-second.txt");
  ASSERT_EQ(second.exitCode, 0u) << second.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games-slow/1.0.0.3");
  EXPECT_EQ(IniValue(gameConfig, "CurVer"), "1.0.0.3");
  EXPECT_FALSE(fs::exists(lastArchive));
  // Over both runs every patch archive came over the wire once: the one left
  // complete in "update\" was extracted, not fetched again.
  const std::vector<Request> requests = CaseRequests(label_, logStart_);
  EXPECT_EQ(CountRequests(requests, kStepZip), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 1);
  EXPECT_EQ(CountRequests(requests, kBasePatch), 0);
  EXPECT_EQ(CountRequests(requests, kServerArchive), 2);
}

TEST_F(FaultCase, LibraryInUseIsMovedAsideAndReplaced) {
  ASSERT_NO_FATAL_FAILURE(Prepare("LibraryInUse"));
  // render.dll changes in the step to 1.0.0.2. The sample game's libraries are
  // not loadable images, so the installed one becomes one (a copy of the
  // engine library) before it is held.
  const fs::path library = game_ / "render.dll";
  ASSERT_TRUE(CopyFileA((game_ / "start.tsa").string().c_str(), library.string().c_str(), FALSE));
  const std::string heldBytes = reltest::ReadFile(library.string());
  const std::set<std::string> before = Listing(game_);

  HeldLibrary held(library);
  ASSERT_TRUE(held.Held());
  const HostRun run = Run();
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");  // render.dll among them

  // The held library moved aside under a random "<digits>.dll" name in the
  // game folder; it cannot be deleted while held, so it is still there.
  std::vector<std::string> aside;
  for (const std::string& name : Listing(game_)) {
    if (before.count(name) || name.size() <= 4 || name.compare(name.size() - 4, 4, ".dll") != 0) continue;
    if (name.find_first_not_of("0123456789") == name.size() - 4) aside.push_back(name);
  }
  ASSERT_EQ(aside.size(), 1u) << "one library moved aside expected:\n" << run.output;
  EXPECT_EQ(reltest::ReadFile((game_ / aside[0]).string()), heldBytes);

  held.Release();
  // Once the program let go, the moved copy is an ordinary file again.
  EXPECT_TRUE(fs::remove(game_ / aside[0]));
}

TEST_F(FaultCase, CurrentGameGoesStraightToUpdateEndAndFetchesOnlyTheServerVersion) {
  ASSERT_NO_FATAL_FAILURE(Prepare("AlreadyCurrent"));
  const HostRun first = Run("host-first.txt");
  ASSERT_EQ(first.exitCode, 0u) << first.output;
  ASSERT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  fs::remove(game_ / "voxapc.cmdline");
  const size_t secondStart = AccessLogSize();

  const HostRun second = Run("host-second.txt");
  ASSERT_EQ(second.exitCode, 0u) << second.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");

  // Launch.log of the second run: the file check right after the server
  // check, no patch step, then "updateend" and the game start.
  const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
  EXPECT_NE(log.find(kLogCheckContent), std::string::npos) << log;
  EXPECT_EQ(log.find(kLogCheckFiles), std::string::npos) << log;
  EXPECT_EQ(log.find(kLogUpdateContent), std::string::npos) << log;
  EXPECT_NE(log.find("updateend"), std::string::npos) << log;
  EXPECT_NE(log.find("start game\n"), std::string::npos) << log;
  EXPECT_EQ(second.output.find("Decompression"), std::string::npos) << second.output;

  // The second run fetched the server version archive and nothing else: no
  // patch, no checksum list, no single file.
  const std::vector<Request> secondRun = CaseRequests(label_, secondStart);
  ASSERT_EQ(secondRun.size(), 1u);
  EXPECT_EQ(secondRun[0].file, kServerArchive);
}

TEST_F(FaultCase, EnglishTextsForGameEnv10AndThePlayersConfigurationKept) {
  ASSERT_NO_FATAL_FAILURE(Prepare("EnglishTexts"));
  // The player's own configuration: English, and settings of its own.
  const std::string config =
      "<?xml version=\"1.0\"?>\n"
      "<Config><GameData><Settinig game_env=\"10\" volume=\"7\"/></GameData><Player name=\"kept\"/></Config>\n";
  reltest::WriteFile((game_ / "voxa.cfg").string(), config);
  // A damaged library the patches never touch: fetched again after the scan,
  // which keeps the scan's last text shown while it arrives.
  reltest::WriteFile((game_ / "audio.dll").string(), "damaged");

  const HostRun run = Run();
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3", {"voxa.cfg"});
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(reltest::ReadFile((game_ / "voxa.cfg").string()), config);

  // The host prints the text it finds at each tick of its timer, so only
  // texts that stay for a tick show; these do. (The extraction of these small
  // patches passes within a few milliseconds, often between two ticks: its
  // English texts are checked by the extraction's own test. "Updating
  // files..." is shown only for transfers that report their start before any
  // data arrives, which the small files here do not.)
  for (const char* english : {"text: Scanning the files that need to be updated: ", "text: start game\n"}) {
    EXPECT_NE(run.output.find(english), std::string::npos) << english << " missing:\n" << run.output;
  }
  // No Chinese text; the one exception is the text shown when the server
  // version has arrived, which is the same in both languages.
  const std::string connecting =
      "text: \xE6\xAD\xA3\xE5\x9C\xA8\xE8\xBF\x9E\xE6\x8E\xA5\xE6\x9B\xB4\xE6\x96\xB0"
      "\xE8\xB5\x84\xE6\xBA\x90...\n";  // "正在连接更新资源..." (UTF-8)
  std::string rest = run.output;
  for (auto at = rest.find(connecting); at != std::string::npos; at = rest.find(connecting)) {
    rest.erase(at, connecting.size());
  }
  for (size_t i = 0; i < rest.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(rest[i]), 0x80u) << "non-English text at " << i << ":\n" << run.output;
  }
}

// Malicious releases: each with one element that reaches outside the game
// folder, built from a copy of the release under the case's path.
struct Malice {
  const char* label;
  void (*alter)(const fs::path& release);
  bool updates;  // the element is skipped and the update completes
};

constexpr char kVictim[] = "victim.txt";
constexpr char kVictimBytes[] = "the player's own file";

void AddEntryOutside(const fs::path& release) {
  RewritePatch(release, kStep7z, [](ArchiveEntries& entries) {
    entries.emplace_back(std::string("../") + kVictim, "overwritten by the release");
  });
}

// The one deletion list of a step's entries; null when there is not exactly one.
std::string* DeletionList(ArchiveEntries& entries) {
  std::string* list = nullptr;
  for (auto& [name, bytes] : entries) {
    if (name.rfind("DelFiles", 0) != 0) continue;
    if (list) return nullptr;
    list = &bytes;
  }
  return list;
}

void AddDeletionRecordOutside(const fs::path& release) {
  std::string record = std::string("../") + kVictim;
  record.resize(256, '\0');
  RewritePatch(release, kStepZip, [&record](ArchiveEntries& entries) {
    std::string* list = DeletionList(entries);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->empty()) << "the step removes files: its genuine records follow the bad one";
    list->insert(0, record);
  });
  ArchiveEntries served;
  ASSERT_NO_FATAL_FAILURE(ReadPatchEntries(release / kStepZip, &served));
  ASSERT_NE(DeletionList(served), nullptr);
  EXPECT_EQ(DeletionList(served)->substr(0, 256), record);
}

constexpr char kEscapingSource[] = "../../escaped-1.0.0.1-to-1.0.0.3-patch.zip";

void AddUpdateSourceOutside(const fs::path& release) {
  EditVersionScript(release, [](IResObject* root) {
    IResObject* updates = root->FindChild("Update");
    ASSERT_NE(updates, nullptr);
    // Bridges the installed version to the newest, so it would be fetched
    // into "update\" + SRC, two folders up: beside the game folder.
    IResObject* file = updates->InsertChild(-1);
    file->SetName("FILE", nullptr);
    file->SetString("SRC", kEscapingSource);
    file->SetString("DES", "patch");
    file->SetString("CRC32", "0");
  });
  int listed = 0;
  ReadVersionScript(release, [&listed](IResObject* root) {
    IResObject* updates = root->FindChild("Update");
    for (int i = 0; updates && i < updates->GetChildCount(); ++i) {
      const char* src = updates->GetChild(i)->GetString("SRC");
      listed += src && std::string(src) == kEscapingSource ? 1 : 0;
    }
  });
  EXPECT_EQ(listed, 1) << "the served version script does not name the escaping patch";
}

class MaliciousRelease : public ::testing::TestWithParam<Malice> {
 protected:
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }

  reltest::ScratchFolder scratch_;
  fs::path game_;
};

TEST_P(MaliciousRelease, TouchesNothingOutsideTheGameFolder) {
  const std::string label = GetParam().label;
  ASSERT_NO_FATAL_FAILURE(GetParam().alter(CopyReleaseForCase(label)));
  // The game folder inside a folder of its own, beside the player's file.
  const fs::path outside = scratch_.Path("outside");
  const fs::path game = game_ = outside / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game, label, HostName(label), true));
  reltest::WriteFile((outside / kVictim).string(), kVictimBytes);
  const std::set<std::string> before = Listing(outside);

  // A release that cannot be extracted leaves the host waiting: it ends at
  // its time limit, a short one here.
  const int timeLimitMs = GetParam().updates ? kDefaultTimeLimitMs : 10000;
  const HostRun run = RunHost(game, HostName(label), scratch_.Path("host-output.txt"), timeLimitMs);

  EXPECT_EQ(Listing(outside), before);
  EXPECT_EQ(reltest::ReadFile((outside / kVictim).string()), kVictimBytes);
  const std::string log = reltest::ReadFile((game / "Launch.log").string());
  if (GetParam().updates) {
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    ExpectGameStarted(game);
    ExpectGameMatches(game, "games/1.0.0.3");
    EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
    // What the steps removed is gone all the same.
    EXPECT_FALSE(fs::exists(game / "maindata" / Md5OfText("data/maps/old.map")));
    EXPECT_FALSE(fs::exists(game / "maindata" / Md5OfText("data/sound/intro.snd")));
    // Nothing was fetched for the refused name, under any path.
    EXPECT_EQ(AccessLog().find("escaped-"), std::string::npos);
  } else {
    // The extraction failed on the entry, named in Launch.log; the update
    // stays there: the host waits until its time limit (exit code 2) and the
    // game is not started. The broken archive is gone, so the next run
    // fetches it again; the step before it stays applied.
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_NE(run.output.find("text: decompression failure\n"), std::string::npos) << run.output;
    EXPECT_NE(log.find(std::string(" ../") + kVictim + "\n"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(game / "voxapc.cmdline"));
    EXPECT_FALSE(fs::exists(game / "update" / kStep7z));
    EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.2");
    EXPECT_EQ(log.find("start game"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(OneElementEach, MaliciousRelease,
                         ::testing::Values(Malice{"MaliciousEntry", &AddEntryOutside, false},
                                           Malice{"MaliciousDeletion", &AddDeletionRecordOutside, true},
                                           Malice{"MaliciousSource", &AddUpdateSourceOutside, true}),
                         [](const ::testing::TestParamInfo<Malice>& info) { return std::string(info.param.label); });

}  // namespace
