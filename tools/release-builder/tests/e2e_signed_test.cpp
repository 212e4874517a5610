// End to end, signed releases: the real engine host under Wine against the
// release signed by the builder (e2e_release_server.sh), served by nginx.
// With the operator's public key in "configbase.ini" the engine takes the
// signed release and refuses one that is unsigned, altered, signed by
// another key, or whose patch was swapped for an archive with the same
// CRC-32; each refused one counts as a failed download, so the engine goes
// on to the other mirror, which serves the genuine release. Without a key
// the signed release updates the game as any release does.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/release_signing.h"
#include "resscript/res_interfaces.h"
#include "tools/release-builder/zip_writer.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kSigned[] = "release-signed";
constexpr char kServerArchive[] = "serverBQ.zip";
constexpr char kSignatureInvalid[] = "release signature invalid";

std::string HostName(const std::string& label) { return "tessaria-signed-" + label + ".exe"; }

struct SignedStart {
  const char* label;
  bool installed;  // 1.0.0.1 installed (else a fresh folder: the base patch's SHA-256 is checked too)
  bool keyed;      // the operator's public key in configbase.ini
};

// A case's scratch folder and game folder; the game stand-in is closed at the end.
template <typename Param>
class SignedCase : public ::testing::TestWithParam<Param> {
 protected:
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }
  reltest::ScratchFolder scratch_;
  fs::path game_;
};

class SignedUpdate : public SignedCase<SignedStart> {};

TEST_P(SignedUpdate, UpdatesToTheNewestVersion) {
  const SignedStart& start = GetParam();
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, start.label, HostName(start.label), start.installed, kSigned));
  const std::string key = PublicKey("release");
  ASSERT_EQ(key.size(), 64u);
  if (start.keyed) SetIni(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY", key);

  const HostRun run = RunHost(game_, HostName(start.label), scratch_.Path("host-output.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
  EXPECT_EQ(log.find(kSignatureInvalid), std::string::npos) << log;
  EXPECT_EQ(log.find("release digests missing"), std::string::npos) << log;
  EXPECT_EQ(log.find("read failed"), std::string::npos) << log;
  // A keyed engine keeps only the script from the server version archive.
  if (start.keyed) {
    EXPECT_FALSE(fs::exists(game_ / "serverver.sig"));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SignedUpdate,
                         ::testing::Values(SignedStart{"SignedKeyed", true, true},
                                           SignedStart{"SignedKeyedFresh", false, true},
                                           SignedStart{"SignedKeyless", true, false}),
                         [](const ::testing::TestParamInfo<SignedStart>& info) {
                           return std::string(info.param.label);
                         });

// --- the refused releases ---

void DropSignature(const fs::path& release) {
  ArchiveEntries entries;
  ASSERT_NO_FATAL_FAILURE(ReadServerArchive(release, &entries));
  const size_t before = entries.size();
  entries.erase(
      std::remove_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.first == "serverver.sig"; }),
      entries.end());
  ASSERT_EQ(entries.size() + 1, before);
  ASSERT_NO_FATAL_FAILURE(WriteServerArchive(release, entries));
}

// A version the genuine release never names: taken, it would end in CurVer.
void AlterScript(const fs::path& release) {
  ASSERT_NO_FATAL_FAILURE(EditVersionScript(release, [](IResObject* root) { root->SetString("CurVer", "1.0.0.9"); }));
}

void SignWithOtherKey(const fs::path& release) {
  ArchiveEntries entries;
  ASSERT_NO_FATAL_FAILURE(ReadServerArchive(release, &entries));
  EvpKey other;
  std::string error;
  ASSERT_TRUE(LoadSigningKey(WorkPath("keys/other.pem"), &other, &error)) << error;
  bool replaced = false;
  for (auto& [name, bytes] : entries) {
    if (name != "serverver.sig") continue;
    for (const auto& [scriptName, script] : entries) {
      if (scriptName == "serverver.dat") bytes = SignBytes(other.get(), script);
    }
    replaced = bytes.size() == 64;
  }
  ASSERT_TRUE(replaced);
  ASSERT_NO_FATAL_FAILURE(WriteServerArchive(release, entries));
}

uint32_t Crc32Of(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Four bytes that, appended to `prefix`, give the whole the CRC-32 `wanted`.
// The CRC register is run backwards from the wanted value for four steps
// (each table entry has a distinct top byte, so every step back is
// determined); the difference to the register after the prefix is the bytes.
std::string CrcForcingSuffix(const std::string& prefix, uint32_t wanted) {
  uint32_t table[256];
  int indexOfTop[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[n] = c;
    indexOfTop[c >> 24] = static_cast<int>(n);
  }
  const uint32_t after = Crc32Of(prefix) ^ 0xFFFFFFFFu;
  uint32_t state = wanted ^ 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) {
    const uint32_t index = static_cast<uint32_t>(indexOfTop[state >> 24]);
    state = ((state ^ table[index]) << 8) | index;
  }
  const uint32_t x = state ^ after;
  return std::string{static_cast<char>(x), static_cast<char>(x >> 8), static_cast<char>(x >> 16),
                     static_cast<char>(x >> 24)};
}

constexpr char kSwappedBytes[] = "swapped in by the mirror";

// The zip step replaced by an archive of other content whose CRC-32 is the
// genuine one: its files changed, then a four-byte zip comment chosen so
// that the CRC-32 of the whole archive comes out as listed. The signed
// script is left as it is: the CRC-32 check cannot tell, the SHA-256 can.
void SwapPatchKeepingCrc(const fs::path& release) {
  const fs::path patch = release / kStepZip;
  const std::string genuine = reltest::ReadFile(patch.string());
  ArchiveEntries entries;
  ASSERT_NO_FATAL_FAILURE(ReadPatchEntries(patch, &entries));
  for (auto& [name, bytes] : entries) {
    if (name.rfind("DelFiles", 0) != 0) bytes = kSwappedBytes;
  }
  fs::remove(patch);
  {
    ZipWriter zip;
    bool ok = zip.Open(patch.string());
    for (const auto& [name, bytes] : entries) ok = ok && zip.AddBytes(name, bytes);
    ASSERT_TRUE(zip.Close() && ok) << zip.Error();
  }
  std::string swapped = reltest::ReadFile(patch.string());
  // The end record (22 bytes, no comment yet) ends the file; its last two
  // bytes are the comment's length.
  ASSERT_GT(swapped.size(), 22u);
  ASSERT_EQ(swapped.substr(swapped.size() - 22, 4), std::string("PK\x05\x06", 4));
  ASSERT_EQ(swapped.substr(swapped.size() - 2), std::string("\0\0", 2));
  swapped[swapped.size() - 2] = 4;
  swapped += CrcForcingSuffix(swapped, Crc32Of(genuine));
  ASSERT_EQ(Crc32Of(swapped), Crc32Of(genuine));
  ASSERT_NE(swapped, genuine);
  reltest::WriteFile(patch.string(), swapped);
  // Still an archive the engine's reader takes, with the swapped content.
  ArchiveEntries read;
  ASSERT_NO_FATAL_FAILURE(ReadPatchEntries(patch, &read));
  EXPECT_EQ(read.size(), entries.size());
}

// The zip step with 64 MiB more behind it: a mirror streaming without end
// into "update\". The signed script lists the genuine size.
constexpr size_t kLengthenedBy = 64u << 20;
void LengthenPatch(const fs::path& release) {
  std::string bytes = reltest::ReadFile((release / kStepZip).string());
  ASSERT_FALSE(bytes.empty());
  bytes.append(kLengthenedBy, 'x');
  reltest::WriteFile((release / kStepZip).string(), bytes);
}

struct Refusal {
  const char* label;
  void (*alter)(const fs::path& release);
  const char* logLine;      // why, in Launch.log
  const char* refusedFile;  // what the altered mirror served and the genuine one served again
};

class RefusedRelease : public SignedCase<Refusal> {};

TEST_P(RefusedRelease, IsNotAppliedAndTheOtherMirrorsGenuineReleaseIs) {
  const Refusal& refusal = GetParam();
  const std::string label = refusal.label;
  const std::string genuineLabel = label + "Genuine";
  ASSERT_NO_FATAL_FAILURE(refusal.alter(CopyReleaseForCase(label, kSigned)));
  CopyReleaseForCase(genuineLabel, kSigned);
  const size_t logStart = AccessLogSize();

  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, HostName(label), true, kSigned));
  SetIni(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL2", CaseBaseUrl(genuineLabel));

  const HostRun run = RunHost(game_, HostName(label), scratch_.Path("host-output.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");

  // Launch.log says why the first attempt failed.
  const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
  EXPECT_NE(log.find(refusal.logLine), std::string::npos) << log;
  // The retry: the altered mirror served the file once, then the other
  // mirror served it again, and nothing of the altered file is left.
  const std::vector<Request> altered = CaseRequests(label, logStart);
  const std::vector<Request> genuine = CaseRequests(genuineLabel, logStart);
  EXPECT_EQ(CountRequests(altered, refusal.refusedFile), 1);
  EXPECT_EQ(CountRequests(genuine, refusal.refusedFile), 1);
  if (refusal.alter == &LengthenPatch) {
    // Cut during the transfer, not read to its end and refused after: the
    // mirror sent far less than the lengthened file (the sockets on both
    // sides buffer a few MiB at most).
    const uint64_t genuineSize = fs::file_size(WorkPath(std::string(kSigned) + "/" + kStepZip));
    for (const Request& request : altered) {
      if (request.file != kStepZip) continue;
      EXPECT_GE(request.bytesSent, 0) << "no byte count in the access log";
      EXPECT_LT(request.bytesSent, static_cast<long long>(genuineSize + kLengthenedBy / 2));
    }
  }
  EXPECT_FALSE(fs::exists(game_ / "update" / (std::string(kStepZip) + ".tmp")));
  EXPECT_FALSE(fs::exists(game_ / "serverver.zip"));
  for (const auto& [name, bytes] : reltest::ReadTree(game_.string())) {
    EXPECT_EQ(bytes.find(kSwappedBytes), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, RefusedRelease,
    ::testing::Values(Refusal{"SignedUnsigned", &DropSignature, kSignatureInvalid, kServerArchive},
                      Refusal{"SignedAltered", &AlterScript, kSignatureInvalid, kServerArchive},
                      Refusal{"SignedOtherKey", &SignWithOtherKey, kSignatureInvalid, kServerArchive},
                      Refusal{"SignedSwappedPatch", &SwapPatchKeepingCrc, "-patch.zip.tmp read failed error_code = 6",
                              kStepZip},
                      Refusal{"SignedOverlongPatch", &LengthenPatch, "-patch.zip.tmp longer than the", kStepZip}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

// A genuine primary that fails once (here a sign-in page of the network)
// and a fallback that forges the zip step. After the failure both base URLs
// name the fallback; the engine still fetches the refused patch again from
// the primary, which answers by then, instead of refusing the forged one
// until the next start.
TEST(SignedMirrors, AForgingFallbackCannotHoldTheUpdateAfterThePrimaryFailedOnce) {
  const std::string label = "SignedPrimaryHiccup";
  const std::string forging = "SignedForgingFallback";
  CopyReleaseForCase(label, kSigned);
  ASSERT_NO_FATAL_FAILURE(SwapPatchKeepingCrc(CopyReleaseForCase(forging, kSigned)));
  const size_t logStart = AccessLogSize();

  reltest::ScratchFolder scratch;
  const fs::path game = scratch.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game, label, HostName(label), true, kSigned));
  SetIni(game / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
  SetIni(game / "gameconfig.ini", "RETRY_PAUSE_MS", "100");
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL", PortalBaseUrl(label));
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL2", CaseBaseUrl(forging));
  ASSERT_TRUE(ShowPortal(label, 1));

  const HostRun run = RunHost(game, HostName(label), scratch.Path("host-output.txt"), 60000);
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game);
  ExpectGameMatches(game, "games/1.0.0.3");
  CloseGameStandIn(game);
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(IniValue(game / "configload.ini", "SERVERVER_FILENAME_URL"), CaseBaseUrl(forging));
  const std::string log = reltest::ReadFile((game / "Launch.log").string());
  EXPECT_EQ(Occurrences(log, "-patch.zip.tmp read failed error_code = 6"), 1) << log;
  EXPECT_EQ(CountRequests(CaseRequests(forging, logStart), kStepZip), 1);
  const std::string portal = PortalRequests(label);
  EXPECT_EQ(Occurrences(portal, std::string("{\"file\": \"") + kStepZip + "\", \"answer\": \"file\"}"), 1) << portal;
  for (const auto& [name, bytes] : reltest::ReadTree(game.string())) {
    EXPECT_EQ(bytes.find(kSwappedBytes), std::string::npos) << name;
  }
}

// The same hiccup, with the fallback forging the single files of the file
// check instead of a patch: a damaged game file refused by its MD5 is fetched
// again from the other configured mirror, not from the forger again and again.
TEST(SignedMirrors, AForgingFallbackCannotHoldTheFileCheckAfterThePrimaryFailedOnce) {
  const std::string label = "SignedRepairHiccup";
  const std::string forging = "SignedForgingRepairFallback";
  CopyReleaseForCase(label, kSigned);
  const fs::path forged = CopyReleaseForCase(forging, kSigned);
  int forgedFiles = 0;
  for (const auto& entry : fs::directory_iterator(forged / "maindata")) {
    if (!entry.is_regular_file()) continue;
    reltest::WriteFile(entry.path().string(), kSwappedBytes);
    ++forgedFiles;
  }
  ASSERT_GT(forgedFiles, 0);
  const size_t logStart = AccessLogSize();

  reltest::ScratchFolder scratch;
  const fs::path game = scratch.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game, label, HostName(label), true, kSigned));
  // A file the patches leave alone (the same in the installed and the newest
  // version) is damaged, so only the file check can mend it.
  const reltest::FileMap oldest = reltest::ReadTree(WorkPath("games/1.0.0.1"));
  const reltest::FileMap newest = reltest::ReadTree(WorkPath("games/1.0.0.3"));
  std::string damaged;
  for (const auto& [name, bytes] : oldest) {
    const auto same = newest.find(name);
    if (same != newest.end() && same->second == bytes && name.find("voxa") == std::string::npos) {
      damaged = name;
      break;
    }
  }
  ASSERT_FALSE(damaged.empty());
  reltest::WriteFile((game / damaged).string(), "damaged on the player's disk");

  SetIni(game / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
  SetIni(game / "gameconfig.ini", "RETRY_PAUSE_MS", "100");
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL", PortalBaseUrl(label));
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL2", CaseBaseUrl(forging));
  ASSERT_TRUE(ShowPortal(label, 1));

  const HostRun run = RunHost(game, HostName(label), scratch.Path("host-output.txt"), 60000);
  ASSERT_EQ(run.exitCode, 0u) << run.output << reltest::ReadFile((game / "Launch.log").string())
                              << PortalRequests(label);
  ExpectGameStarted(game);
  ExpectGameMatches(game, "games/1.0.0.3");
  CloseGameStandIn(game);
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
  int forgedFetches = 0;
  for (const Request& request : CaseRequests(forging, logStart)) {
    if (request.file.rfind("maindata/", 0) == 0) ++forgedFetches;
  }
  EXPECT_GE(forgedFetches, 1);
  EXPECT_LE(forgedFetches, 2);  // tried there once (twice at most), then the other mirror
  for (const auto& [name, bytes] : reltest::ReadTree(game.string())) {
    EXPECT_EQ(bytes.find(kSwappedBytes), std::string::npos) << name;
  }
}

}  // namespace
