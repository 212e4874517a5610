// Which manifests a chunked update takes, and the check of a fetched
// manifest before any of it is used.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "chunked/manifest_check.h"
#include "chunked/manifest_choice.h"
#include "chunks/manifest_format.h"
#include "tests/support/scratch_folder.h"

namespace {

// Every entry gets the same hash and size, so the cases below differ only in version and source.
ChunkManifestRef Offer(const char* version, const char* src) {
  ChunkManifestRef manifest;
  manifest.version.Parse(version);
  manifest.src = src;
  manifest.sha256 = std::string(64, 'a');
  manifest.size = 100;
  return manifest;
}

TEST(ManifestChoice, BothVersionsNeedAManifestAndAnInstalledGame) {
  const std::vector<ChunkManifestRef> offered = {Offer("1.0.0.1", "chunks/t-1.0.0.1.manifest"),
                                                 Offer("1.0.0.3", "chunks/t-1.0.0.3.manifest"),
                                                 Offer("1.0.0.4", "chunks/..")};
  struct Case {
    const char* installed;
    const char* server;
    bool basePatchPending;
    const char* whyNot;  // "" = taken
  } const cases[] = {
      {"1.0.0.1", "1.0.0.3", false, ""},
      {"1.0.0.2", "1.0.0.3", false, "no manifest for the installed version 1.0.0.2"},
      {"1.0.0.1", "1.0.0.2", false, "no manifest for the server version 1.0.0.2"},
      {"1.0.0.1", "1.0.0.4", false, "no manifest for the server version 1.0.0.4"},  // its name has no file
      {"1.0.0.1", "1.0.0.3", true, "the base patch is not installed yet"},
      {"1.0.0.3", "1.0.0.3", false, "the installed version 1.0.0.3 is not older than 1.0.0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " -> " + c.server);
    // whyNot is compared as text, so the exact wording of each refusal is checked, and an empty
    // text stands for a taken choice.
    const ManifestChoice choice =
        ChooseManifests(offered, CVersion(c.installed), CVersion(c.server), c.basePatchPending);
    EXPECT_EQ(choice.whyNot, c.whyNot);
    if (choice.Taken()) {
      // Only the source's file name is kept, under the update folder with a backslash:
      // chunks/t-1.0.0.1.manifest becomes update\t-1.0.0.1.manifest.
      EXPECT_EQ(ManifestLocalPath(choice.installed), "update\\t-1.0.0.1.manifest");
      EXPECT_EQ(ManifestLocalPath(choice.server), "update\\t-1.0.0.3.manifest");
    }
  }
  // An empty offer has a reason of its own, whatever the versions.
  EXPECT_EQ(ChooseManifests({}, CVersion("1.0.0.1"), CVersion("1.0.0.3"), false).whyNot,
            "the release offers no manifest");
}

// The paged roots are taken only when both versions have one; otherwise the flat manifests are
// used, and with none of those the refusal is the same as ChooseManifests gives.
TEST(ManifestChoice, ThePagedManifestsWhenBothVersionsHaveARoot) {
  const std::vector<ChunkManifestRef> flat = {Offer("1.0.0.1", "chunks/t-1.0.0.1.manifest"),
                                              Offer("1.0.0.3", "chunks/t-1.0.0.3.manifest")};
  const std::vector<ChunkManifestRef> roots = {Offer("1.0.0.2", "chunks/t-1.0.0.2.root"),
                                               Offer("1.0.0.3", "chunks/t-1.0.0.3.root")};
  const ManifestChoice paged = ChooseChunkedPath(roots, flat, CVersion("1.0.0.2"), CVersion("1.0.0.3"), false);
  ASSERT_TRUE(paged.Taken()) << paged.whyNot;
  EXPECT_TRUE(paged.paged);
  EXPECT_EQ(paged.installed.src, "chunks/t-1.0.0.2.root");
  // 1.0.0.1 has only a flat manifest: both flat.
  const ManifestChoice older = ChooseChunkedPath(roots, flat, CVersion("1.0.0.1"), CVersion("1.0.0.3"), false);
  ASSERT_TRUE(older.Taken()) << older.whyNot;
  EXPECT_FALSE(older.paged);
  EXPECT_EQ(older.server.src, "chunks/t-1.0.0.3.manifest");
  // A root for the server version alone does not make a choice: with no flat manifests the
  // empty-offer reason comes back.
  EXPECT_EQ(ChooseChunkedPath(roots, {}, CVersion("1.0.0.1"), CVersion("1.0.0.3"), false).whyNot,
            "the release offers no manifest");
}

// Two files: data/a.pak, 9000 bytes in one chunk, and empty.txt with no chunk, so a check of it
// counts 2 files, 1 chunk and 9000 bytes.
std::string SampleManifest(const char* version) {
  const std::string key(32, 'b');
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  std::string bytes;
  // The header's file count, 2, matches the files appended below.
  chunks::AppendManifestHeader({version, {{"chunks/t-1.0.0.1-1.pack", 20000}}, 2}, &bytes);
  chunks::AppendManifestFile({"data/a.pak", key, md5, 9000}, &bytes);
  chunks::ChunkRef chunk;
  chunk.id.fill(7);
  chunk.size = 9000;
  chunk.pack = 0;
  chunk.packOffset = 8;
  chunk.storedSize = 9000;
  chunks::AppendChunkRef(chunk, &bytes);
  // A file of zero bytes is followed by no chunk reference.
  chunks::AppendManifestFile({"empty.txt", key, md5, 0}, &bytes);
  chunks::AppendManifestEnd(&bytes);
  return bytes;
}

// Each case writes its manifest in a folder of its own: CTest runs the cases
// side by side.
class ManifestFileCheck : public ::testing::Test {
 protected:
  // Overwrites the manifest at path_ with exactly these bytes, in binary so no byte is altered;
  // every case of a test reuses the one path.
  void Write(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  tessaria::test::ScratchFolder folder_{tessaria::test::ScratchFolder::Current::Keep, "manifest-check"};
  // Declared after folder_: members are initialized in declaration order, so the folder exists
  // when its path is taken.
  const std::string path_ = folder_.Path("checked.manifest");
};

TEST_F(ManifestFileCheck, AWellFormedManifestOfTheVersionIsCounted) {
  Write(SampleManifest("1.0.0.3"));
  ManifestSummary summary;
  std::string error;
  ASSERT_TRUE(CheckManifestFile(path_, CVersion("1.0.0.3"), &summary, &error)) << error;
  EXPECT_EQ(summary.files, 2u);
  EXPECT_EQ(summary.chunks, 1u);
  EXPECT_EQ(summary.bytes, 9000u);
}

TEST_F(ManifestFileCheck, AnythingElseIsRefusedWithAReason) {
  const std::string good = SampleManifest("1.0.0.3");
  struct Case {
    const char* label;
    std::string bytes;
    const char* version;
  } const cases[] = {
      {"another version", good, "1.0.0.2"},
      {"a version text the engine would read otherwise", SampleManifest("1.0.0.03"), "1.0.0.3"},
      {"cut short", good.substr(0, good.size() - 20), "1.0.0.3"},
      {"bytes after the end", good + "x", "1.0.0.3"},
      {"not a manifest", "PK\x03\x04 a zip", "1.0.0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Write(c.bytes);
    ManifestSummary summary;
    std::string error;
    // Only a refusal with some reason is required here; the wording is checked just for a missing
    // file.
    EXPECT_FALSE(CheckManifestFile(path_, CVersion(c.version), &summary, &error));
    EXPECT_FALSE(error.empty());
  }
  // With the file removed, the check must fail at opening and its reason must say so.
  std::remove(path_.c_str());
  ManifestSummary summary;
  std::string error;
  EXPECT_FALSE(CheckManifestFile(path_, CVersion("1.0.0.3"), &summary, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
