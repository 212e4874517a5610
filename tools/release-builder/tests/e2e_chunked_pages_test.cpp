// End to end: a release written with --chunked (paged manifests beside the
// flat ones, a "ChunkPages" child in the signed serverver.dat). A game as the
// installer leaves it (no manifest of its own) updates 1.0.0.1 -> 1.0.0.3
// through the pages: the two roots, range requests on the pages files for
// the pages that differ (several in one request), range requests on the
// packs, and neither a flat manifest nor a patch. The patches listed smaller
// than what the chunked path would fetch are taken instead, with both figures
// in Launch.log; a page that does not have its hash (the release signed, the
// engine keyed) hands the step to the patches. Every case ends with the folder exactly as 1.0.0.3.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "resscript/res_interfaces.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kRelease[] = "release-chunked-paged";
constexpr char kServerPages[] = "chunks/tessaria-1.0.0.3.pages";

class ChunkedPagesCase : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }
  // Runs the host once on an installed 1.0.0.1 served under `label`; the
  // game must end at 1.0.0.3 and start. Returns Launch.log and the requests.
  void Update(const std::string& label, bool keyed, std::string* log, std::vector<Request>* requests) {
    game_ = scratch_.Path("game");
    const std::string hostName = "tessaria-chunked-" + label + ".exe";
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, hostName, true, kRelease));
    if (keyed) SetIni(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
    const size_t logStart = AccessLogSize();
    const HostRun run = RunHost(game_, hostName, scratch_.Path("host-output.txt"));
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    ExpectGameStarted(game_);
    ExpectGameMatches(game_, "games/1.0.0.3");
    EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
    *log = reltest::ReadFile((game_ / "Launch.log").string());
    *requests = CaseRequests(label, logStart);
    EXPECT_FALSE(fs::exists(game_ / "update" / "chunks"));
  }
  static int Requests(const std::vector<Request>& requests, const char* suffix, int* notRanges = nullptr) {
    int count = 0;
    for (const Request& request : requests) {
      const std::string& file = request.file;
      if (file.size() < std::strlen(suffix) ||
          file.compare(file.size() - std::strlen(suffix), std::string::npos, suffix))
        continue;
      ++count;
      if (notRanges && request.status != 206) ++*notRanges;
    }
    return count;
  }
  reltest::ScratchFolder scratch_;
  fs::path game_;
};

// The release's patches listed at `size` bytes each (the engine has no key:
// the script is read unsigned).
void ListPatchesAt(const std::string& label, const char* size) {
  EditVersionScript(CopyReleaseForCase(label, kRelease), [size](IResObject* root) {
    IResObject* updates = root->FindChild("Update");
    ASSERT_NE(updates, nullptr);
    for (int i = 0; i < updates->GetChildCount(); ++i) updates->GetChild(i)->SetString("SIZE", size);
  });
}

TEST_F(ChunkedPagesCase, AnInstallerMadeGameFetchesOnlyTheDifferingPages) {
  // The sample game's steps are a few small files, whose patches are about
  // as small as the chunks: listed at 100 MB each, the chunked path is the
  // cheaper one, as for a real game's packs.
  ASSERT_NO_FATAL_FAILURE(ListPatchesAt("ChunkedPages", "100000000"));
  std::string log;
  std::vector<Request> requests;
  ASSERT_NO_FATAL_FAILURE(Update("ChunkedPages", false, &log, &requests));
  EXPECT_EQ(Occurrences(log, "chunked update done: 1.0.0.3 recorded"), 1) << log;
  EXPECT_EQ(Occurrences(log, "chunked path taken: 1.0.0.1 -> 1.0.0.3"), 1) << log;
  EXPECT_EQ(Occurrences(log, "chunked path: "), 2) << log;  // the pages compared, the figures
  EXPECT_EQ(CountRequests(requests, "chunks/tessaria-1.0.0.1.root"), 1);
  EXPECT_EQ(CountRequests(requests, "chunks/tessaria-1.0.0.3.root"), 1);
  EXPECT_EQ(Requests(requests, ".manifest"), 0);
  EXPECT_EQ(CountRequests(requests, kStepZip) + CountRequests(requests, kStep7z), 0);
  int notRanges = 0;
  const int pageRequests = Requests(requests, ".pages", &notRanges);
  const int packRequests = Requests(requests, ".pack", &notRanges);
  EXPECT_GT(pageRequests, 0);
  EXPECT_GT(packRequests, 0);
  EXPECT_EQ(notRanges, 0);
  // The pages of both versions one tree level per round: a handful of
  // requests, not one per page.
  EXPECT_LE(pageRequests, 12) << log;
}

TEST_F(ChunkedPagesCase, PatchesListedSmallerAreTakenWithBothFigures) {
  const std::string label = "ChunkedPagesPatchesSmaller";
  ASSERT_NO_FATAL_FAILURE(ListPatchesAt(label, "1"));
  std::string log;
  std::vector<Request> requests;
  ASSERT_NO_FATAL_FAILURE(Update(label, false, &log, &requests));
  EXPECT_EQ(Occurrences(log, "chunked path not taken: the patches (2 bytes) are smaller than manifests and ranges ("),
            1)
      << log;
  EXPECT_EQ(Occurrences(log, "the patches 2 bytes"), 1) << log;
  EXPECT_EQ(Occurrences(log, "chunked update failed"), 0) << log;
  EXPECT_EQ(CountRequests(requests, kStepZip), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 1);
  EXPECT_EQ(Requests(requests, ".pack"), 0);
}

TEST_F(ChunkedPagesCase, APageWithoutItsHashHandsTheStepToThePatches) {
  const std::string label = "ChunkedPagesDamaged";
  // The signed release as written (the engine has the key: the roots are
  // taken under the signature), one byte of its pages changed. The last page
  // 1.0.0.3 brought is the top of its file tree, which any
  // update to it compares first.
  const fs::path pages = CopyReleaseForCase(label, kRelease) / kServerPages;
  {
    const auto size = static_cast<std::streamoff>(fs::file_size(pages));
    std::fstream bytes(pages, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(bytes.good());
    bytes.seekg(size - 2);
    const char byte = static_cast<char>(bytes.get());
    bytes.seekp(size - 2);
    bytes.put(static_cast<char>(byte ^ 0x5a));
  }
  std::string log;
  std::vector<Request> requests;
  ASSERT_NO_FATAL_FAILURE(Update(label, true, &log, &requests));
  EXPECT_EQ(log.find("release signature invalid"), std::string::npos) << log;
  EXPECT_EQ(Occurrences(log, "chunked update failed: a page of chunks/tessaria-1.0.0.3.pages does not have its hash"),
            1)
      << log;
  EXPECT_EQ(CountRequests(requests, kStepZip), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 1);
}

}  // namespace
