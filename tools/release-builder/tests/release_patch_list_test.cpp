// A release of the builder read back by the engine's own patch list: the
// patches, versions, CRC-32s and program files the engine will act on.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "release/patch_list.h"
#include "tools/release-builder/release_cli.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/release_signing.h"
#include "tools/release-builder/release_writer.h"
#include "archive/zip_file.h"

namespace fs = std::filesystem;

namespace {

struct LoadCase {
  const char* label;
  const char* firstPatchLocal;  // FIRST_PATCH_BQ of the game folder before the check
  const char* curVer;
  std::vector<std::string> expected;  // SRC of every patch, in order
  const char* localAfter;
};

class EngineReadsRelease : public ::testing::TestWithParam<LoadCase> {};

TEST_P(EngineReadsRelease, IntoTheExpectedPatchList) {
  reltest::ScratchFolder root;
  const ReleaseResult release = WriteRelease(reltest::FixturePlan(root, std::string()));
  ASSERT_TRUE(release.ok) << release.error;
  // Looks up the CRC the writer recorded for an archive name, or 0 when no archive has that name.
  auto crcOf = [&release](const std::string& name) {
    for (const ReleaseFile& file : release.archives) {
      if (file.name == name) return static_cast<uint32_t>(file.crc32);
    }
    return 0u;
  };

  const fs::path game = root.Path("game");
  fs::create_directories(game);
  // The ini paths are relative (".\\"), so the test moves into the game folder for Load. It
  // returns to the previous folder right after Load, before checking the result.
  const fs::path previous = fs::current_path();
  fs::current_path(game);
  CPatchList list;
  {
    CZipFile server;
    ASSERT_TRUE(server.Open(root.Path("release/serverBQ.zip").c_str()));
    ASSERT_TRUE(server.ExtractAll(nullptr));
  }
  WritePrivateProfileStringA("OPTION", "CurVer", GetParam().curVer, ".\\gameconfig.ini");
  WritePrivateProfileStringA("OPTION", "FIRST_PATCH_BQ", GetParam().firstPatchLocal, ".\\gameconfig.ini");
  // The base URLs point at local ports. The test only checks that both are read back, in order.
  WritePrivateProfileStringA("OPTION", "SERVERVER_FILENAME_URL", "http://127.0.0.1:1/", ".\\configload.ini");
  WritePrivateProfileStringA("OPTION", "SERVERVER_FILENAME_URL2", "http://127.0.0.1:2/", ".\\configload.ini");
  list.localVersion.Parse(GetParam().curVer);
  const int loaded = list.Load();
  fs::current_path(previous);

  // 1 is what Load returns for a loaded list.
  ASSERT_EQ(loaded, 1);
  EXPECT_EQ(list.serverVersion.Format(), "1.0.0.3");
  EXPECT_EQ(list.localVersion.Format(), GetParam().localAfter);
  std::vector<std::string> sources;
  for (const CPatch& patch : list.patches) {
    sources.push_back(patch.src);
    // md5filesdata.dat comes last in every case and is not among the writer's archives. So it is
    // left out of the CRC and update-folder checks.
    if (patch.src != "md5filesdata.dat") {
      EXPECT_EQ(patch.crc32, crcOf(patch.src)) << patch.src;
      EXPECT_EQ(patch.localFolder, "update\\");
    }
    // Only the steps are checked for from < to; the base patch and the checksum list are skipped.
    if (patch.des != "firstpatch" && patch.src != "md5filesdata.dat") {
      EXPECT_TRUE(CVersion::IsLess(patch.fromVersion, patch.toVersion)) << patch.src;
    }
  }
  EXPECT_EQ(sources, GetParam().expected);
  EXPECT_EQ(list.programFiles, (std::vector<std::string>{"extra.ico", "game.dll", "voxa.cfg", "voxapc.exe"}));
  EXPECT_EQ(list.baseUrls, (std::vector<std::string>{"http://127.0.0.1:1/", "http://127.0.0.1:2/"}));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, EngineReadsRelease,
    ::testing::Values(
        LoadCase{"InstalledOldest",
                 "",
                 "1.0.0.1",
                 {"tessaria-1.0.0.1-to-1.0.0.2-patch.zip", "tessaria-1.0.0.2-to-1.0.0.3-patch.zip", "md5filesdata.dat"},
                 "1.0.0.1"},
        LoadCase{
            "InstalledMiddle", "", "1.0.0.2", {"tessaria-1.0.0.2-to-1.0.0.3-patch.zip", "md5filesdata.dat"}, "1.0.0.2"},
        LoadCase{"FreshFolder",
                 "pending",
                 "1.0.0.0",
                 {"tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip", "tessaria-1.0.0.1-to-1.0.0.2-patch.zip",
                  "tessaria-1.0.0.2-to-1.0.0.3-patch.zip", "md5filesdata.dat"},
                 "1.0.0.1"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

// A keyed engine reads the SHA-256 of every archive from a signed script,
// and refuses a script without them before it reads or records anything.
struct DigestCase {
  const char* label;
  bool signedRelease;
  bool requireDigests;
  int loaded;        // what Load returns
  bool withDigests;  // every patch carries the SHA-256 of its archive
};

class EngineReadsDigests : public ::testing::TestWithParam<DigestCase> {};

TEST_P(EngineReadsDigests, OnlyWhenAKeyAsksForThem) {
  reltest::ScratchFolder root;
  ReleasePlan plan = reltest::FixturePlan(root, std::string());
  // The keygen command writes a key pair, and the plan then signs with the private key.
  if (GetParam().signedRelease) {
    std::ostringstream out, err;
    ASSERT_EQ(RunReleaseBuilder({"keygen", "--private", root.Path("k.pem"), "--public", root.Path("k.pub")}, out, err),
              kReleaseWritten)
        << err.str();
    plan.signKey = root.Path("k.pem");
  }
  const ReleaseResult release = WriteRelease(plan);
  ASSERT_TRUE(release.ok) << release.error;

  const fs::path game = root.Path("game");
  fs::create_directories(game);
  const fs::path previous = fs::current_path();
  fs::current_path(game);
  {
    CZipFile server;
    ASSERT_TRUE(server.Open(root.Path("release/serverBQ.zip").c_str()));
    ASSERT_TRUE(server.ExtractAll(nullptr));
  }
  // A fresh folder: a taken script records the server's base patch.
  WritePrivateProfileStringA("OPTION", "CurVer", "1.0.0.0", ".\\gameconfig.ini");
  WritePrivateProfileStringA("OPTION", "FIRST_PATCH_BQ", "pending", ".\\gameconfig.ini");
  CPatchList list;
  list.localVersion.Parse("1.0.0.0");
  // The argument asks Load to require digests.
  const int loaded = list.Load(GetParam().requireDigests);
  // Read after Load, while still in the game folder, to see whether the script recorded the base
  // patch.
  char recorded[260] = "";
  GetPrivateProfileStringA("OPTION", "FIRST_PATCH_BQ", "", recorded, sizeof recorded, ".\\gameconfig.ini");
  fs::current_path(previous);

  ASSERT_EQ(loaded, GetParam().loaded);
  // When the script is refused, FIRST_PATCH_BQ is still "pending" and no patches exist, so nothing
  // was recorded.
  if (loaded == CPatchList::kLoadRefused) {
    EXPECT_STREQ(recorded, "pending");
    EXPECT_TRUE(list.patches.empty());
    return;
  }
  // Four patches: the base patch, two steps and md5filesdata.dat, each of which has a file in the
  // release folder.
  ASSERT_EQ(list.patches.size(), 4u);
  for (const CPatch& patch : list.patches) {
    std::string expected;
    // A digest is expected only for the signed script read with the key; otherwise the expected
    // value stays empty.
    if (GetParam().withDigests) {
      ASSERT_TRUE(Sha256OfFile(root.Path("release/" + patch.src), &expected));
    }
    EXPECT_EQ(patch.sha256, expected) << patch.src;
  }
}

// A signed script read without asking gives no digests. Asking for digests from an unsigned script
// makes Load refuse it.
INSTANTIATE_TEST_SUITE_P(Scripts, EngineReadsDigests,
                         ::testing::Values(DigestCase{"SignedKeyed", true, true, 1, true},
                                           DigestCase{"SignedKeyless", true, false, 1, false},
                                           DigestCase{"UnsignedKeyed", false, true, CPatchList::kLoadRefused, false}),
                         [](const ::testing::TestParamInfo<DigestCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
