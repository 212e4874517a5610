// A chunked update from paged manifests: the two versions' trees compared
// from the top fetch only the pages that differ (also without any page of
// the installed version at hand), and the plan rebuilds every changed file
// byte for byte from its local form, its differing pages' chunks and the
// fetched ones; removed files are named, kept ones never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "chunked/page_walk.h"
#include "chunked/paged_rebuild.h"
#include "chunks/chunk_codec.h"
#include "chunks/chunk_store.h"
#include "chunks/content_chunker.h"
#include "chunks/tests/page_test_data.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Game = std::map<std::string, Bytes>;  // path -> content

std::string KeyOf(const std::string& path) {
  return chunks::HexOf(chunks::ChunkIdOf(reinterpret_cast<const unsigned char*>(path.data()), path.size()))
      .substr(0, 32);
}

std::string Md5Of(const Bytes& bytes) {
  return chunks::HexOf(chunks::ChunkIdOf(bytes.data(), bytes.size())).substr(0, 32);
}

// A release of real bytes: the builder's chunk store and pages.
class RealRelease {
 public:
  RealRelease() : store_(folder_.Path(), "t"), pages_(folder_.Path(), "t") {}

  chunks::PageRoot Add(const std::string& version, const Game& game) {
    store_.BeginVersion(version);
    pages_.BeginVersion(version);
    chunks::PagedVersionWriter writer(pages_);
    for (const auto& [path, bytes] : game) {
      writer.BeginFile();
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t size = chunks::NextCut(bytes.data() + at, bytes.size() - at);
        chunks::ChunkRef ref;
        EXPECT_TRUE(store_.Add(bytes.data() + at, size, &ref));
        ref.fileOffset = at;
        EXPECT_TRUE(writer.AddChunk(ref));
        at += size;
      }
      EXPECT_TRUE(writer.EndFile({path, KeyOf(path), Md5Of(bytes), bytes.size()}));
    }
    EXPECT_TRUE(store_.EndVersion());
    std::string root;
    EXPECT_TRUE(writer.Finish(version, store_.Packs(), &root)) << writer.Error();
    chunks::PageRoot parsed;
    std::string error;
    EXPECT_TRUE(
        chunks::ParsePageRoot(reinterpret_cast<const unsigned char*>(root.data()), root.size(), &parsed, &error));
    return parsed;
  }

  std::string Folder() const { return folder_.Path(); }
  std::uint64_t PageBytesStored() const { return pages_.BytesStored(); }

 private:
  tessaria::test::ScratchFolder folder_;
  chunks::ChunkStore store_;
  chunks::PageStore pages_;
};

// Pages read from the release folder, as range requests would fetch them.
class FolderFetcher : public PageFetcher {
 public:
  explicit FolderFetcher(std::string folder) : folder_(std::move(folder)) {}
  bool Fetch(const std::vector<PageAddress>& pages, std::vector<std::string>* bytes, std::string* why) override {
    bytes->clear();
    for (const PageAddress& page : pages) {
      const std::string file = tessaria::test::ReadFile(folder_ + "/" + page.file);
      if (page.offset + page.size > file.size()) {
        *why = "past the end";
        return false;
      }
      bytes->push_back(file.substr(page.offset, page.size));
      if (corrupt_) bytes->back()[bytes->back().size() / 2] ^= 1;
    }
    ++calls_;
    return true;
  }
  int calls_ = 0;
  bool corrupt_ = false;

 private:
  std::string folder_;
};

Bytes Noise(std::size_t size, std::uint64_t seed) { return chunks::test::RandomBytes(size, seed); }

// The installed game in a folder: every file under its key.
class LocalGame {
 public:
  explicit LocalGame(const Game& game) {
    for (const auto& [path, bytes] : game) {
      std::FILE* file = std::fopen(PathOf(path).c_str(), "wb");
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
  }
  std::string PathOf(const std::string& path) const { return folder_.Path(KeyOf(path)); }
  FileLocation Location() const {
    return [this](const chunks::ManifestFile& file) { return folder_.Path(file.key); };
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

 private:
  tessaria::test::ScratchFolder folder_;
};

// The file the plan rebuilds, as a client would write it: fetched chunks
// read from their packs in the release folder.
Bytes Rebuild(const PagedPlan& plan, const PagedRebuild& planned, const std::string& release, std::string* why) {
  PagedRebuild file;
  const std::size_t index = static_cast<std::size_t>(&planned - plan.rebuild.data());
  if (!plan.Load(index, &file, why)) return Bytes();
  std::FILE* local = file.localPath.empty() ? nullptr : std::fopen(file.localPath.c_str(), "rb");
  chunks::ChunkDecoder decoder;
  const FetchedChunk fetched = [&](const chunks::ChunkRef& chunk, Bytes* bytes) {
    static std::map<std::string, std::string> packs;  // each pack read once
    std::string& pack = packs[release + "/" + plan.packs.at(chunk.pack)];
    if (pack.empty()) pack = tessaria::test::ReadFile(release + "/" + plan.packs.at(chunk.pack));
    std::string error;
    return decoder.Decode(chunk.codec, reinterpret_cast<const unsigned char*>(pack.data()) + chunk.packOffset,
                          chunk.storedSize, chunk.size, bytes, &error) &&
           chunks::ChunkIdOf(bytes->data(), bytes->size()) == chunk.id;
  };
  Bytes out;
  const std::atomic<bool> stop{false};
  const bool ok = RebuildFromPlan(
      file, local, fetched,
      [&](const Bytes& bytes, std::string*) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
      },
      stop, why);
  if (local) std::fclose(local);
  if (!ok) out.clear();
  return out;
}

// The plan's rebuilt files by their paths in the release.
std::map<std::string, const PagedRebuild*> RebuiltByPath(const PagedPlan& plan) {
  std::map<std::string, const PagedRebuild*> rebuilt;
  for (const PagedRebuild& file : plan.rebuild) rebuilt[file.file.path] = &file;
  return rebuilt;
}

Bytes Edited(Bytes bytes) {
  // A region replaced near a third, one inserted near two thirds.
  const Bytes patch = Noise(10'000, 77);
  std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<long>(bytes.size() / 3));
  const Bytes inserted = Noise(5'000, 78);
  bytes.insert(bytes.begin() + static_cast<long>(2 * bytes.size() / 3), inserted.begin(), inserted.end());
  return bytes;
}

struct Step {
  Game before;
  Game after;
};

Step SampleStep() {
  Step step;
  step.before["data/big.pak"] = Noise(6 << 20, 1);
  step.before["data/a.txt"] = Noise(50'000, 2);
  step.before["data/gone.txt"] = Noise(20'000, 3);
  step.before["voxapc.exe"] = Noise(100'000, 4);
  step.before["data/empty"] = {};
  for (int i = 0; i < 200; ++i) step.before["data/s/" + std::to_string(i)] = Noise(3'000, 100 + i);
  step.after = step.before;
  step.after["data/big.pak"] = Edited(step.before["data/big.pak"]);
  step.after.erase("data/gone.txt");
  step.after["data/new.txt"] = Noise(30'000, 5);
  step.after["voxapc.exe"] = Edited(step.before["voxapc.exe"]);
  return step;
}

TEST(PageWalk, FetchesOnlyTheDifferingPagesAndRebuildsEveryChangedFile) {
  tessaria::test::ScratchFolder spill;  // where the plan keeps its chunk records
  const Step step = SampleStep();
  RealRelease release;
  const chunks::PageRoot installed = release.Add("1.0.0.1", step.before);
  const std::uint64_t firstVersionPages = release.PageBytesStored();
  const chunks::PageRoot server = release.Add("1.0.0.2", step.after);
  LocalGame local(step.before);
  FolderFetcher fetcher(release.Folder());
  PagedPlan plan;
  std::string why;
  ASSERT_TRUE(PlanFromPages(installed, server, fetcher, local.Location(), &LocalGame::Exists, spill.Path("plan.spill"),
                            &plan, &why))
      << why;

  std::map<std::string, const PagedRebuild*> rebuilt = RebuiltByPath(plan);
  EXPECT_EQ(rebuilt.size(), 3u);
  for (const char* path : {"data/big.pak", "data/new.txt", "voxapc.exe"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(rebuilt.count(path));
    EXPECT_EQ(rebuilt[path]->file.localPath, local.PathOf(path));
    EXPECT_EQ(Rebuild(plan, *rebuilt[path], release.Folder(), &why), step.after.at(path)) << why;
  }
  EXPECT_EQ(plan.removed, (std::vector<std::string>{local.PathOf("data/gone.txt")}));
  // The large file: most of it copied from its local form, the edits fetched.
  EXPECT_GT(plan.copiedBytes + plan.localBytes, (6u << 20) - 100'000);
  EXPECT_LT(plan.fetchedBytes, 30'000u + 100'000u + 15'000u + 8 * 64 * 1024u);
  // Pages: those the step brought and their counterparts in the installed
  // version (no more), in one round per level.
  const std::uint64_t brought = release.PageBytesStored() - firstVersionPages;
  EXPECT_LE(plan.pageBytes, brought * 22 / 10) << plan.pagesFetched << " pages";
  EXPECT_LE(fetcher.calls_, 8);
}

TEST(PageWalk, AFileMissingOnTheDiskIsRebuiltFromItsFetchedChunks) {
  tessaria::test::ScratchFolder spill;  // where the plan keeps its chunk records
  const Step step = SampleStep();
  RealRelease release;
  const chunks::PageRoot installed = release.Add("1.0.0.1", step.before);
  const chunks::PageRoot server = release.Add("1.0.0.2", step.after);
  LocalGame local(step.before);
  std::filesystem::remove(local.PathOf("data/big.pak"));
  FolderFetcher fetcher(release.Folder());
  PagedPlan plan;
  std::string why;
  ASSERT_TRUE(PlanFromPages(installed, server, fetcher, local.Location(), &LocalGame::Exists, spill.Path("plan.spill"),
                            &plan, &why))
      << why;
  std::map<std::string, const PagedRebuild*> rebuilt = RebuiltByPath(plan);
  ASSERT_TRUE(rebuilt.count("data/big.pak"));
  EXPECT_TRUE(rebuilt["data/big.pak"]->localPath.empty());
  EXPECT_EQ(Rebuild(plan, *rebuilt["data/big.pak"], release.Folder(), &why), step.after.at("data/big.pak")) << why;
}

// A step cut short among its moves left data/a.txt and data/added.txt with
// its bytes while the installed version is still 1.0.0.1; data/s/5 is named
// by the record too but was never changed. Against the step's own version
// the files already moved are kept; against a newer one that returns a.txt
// to its first bytes (the same MD5 as the installed version, its page
// unchanged) and drops added.txt, a.txt is rebuilt from fetched chunks alone
// and added.txt goes.
TEST(PageWalk, AFileAnInterruptedStepWasMovingIsReadWhateverPageHoldsIt) {
  tessaria::test::ScratchFolder spill;  // where the plan keeps its chunk records
  Step cut = SampleStep();
  cut.after = cut.before;
  cut.after["data/a.txt"] = Edited(cut.before["data/a.txt"]);
  cut.after["data/added.txt"] = Noise(40'000, 6);
  Game newer = cut.before;
  newer["voxapc.exe"] = Edited(cut.before["voxapc.exe"]);
  RealRelease release;
  const chunks::PageRoot installed = release.Add("1.0.0.1", cut.before);
  const chunks::PageRoot step = release.Add("1.0.0.2", cut.after);
  const chunks::PageRoot newest = release.Add("1.0.0.3", newer);
  Game onDisk = cut.before;
  onDisk["data/a.txt"] = cut.after["data/a.txt"];
  onDisk["data/added.txt"] = cut.after["data/added.txt"];
  LocalGame local(onDisk);
  UnsettledFiles unsettled;
  for (const char* path : {"data/a.txt", "data/added.txt", "data/s/5"}) unsettled.paths.push_back(local.PathOf(path));
  unsettled.md5 = [](const std::string& path) {
    const std::string bytes = tessaria::test::ReadFile(path);
    return Md5Of(Bytes(bytes.begin(), bytes.end()));
  };
  struct Case {
    const char* what;
    const chunks::PageRoot& server;
    const Game& game;
    std::vector<std::string> rebuilt;
    std::vector<std::string> removed;
  };
  const Case cases[] = {
      {"the step's own version", step, cut.after, {}, {}},
      {"a newer version", newest, newer, {"data/a.txt", "voxapc.exe"}, {local.PathOf("data/added.txt")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FolderFetcher fetcher(release.Folder());
    PagedPlan plan;
    std::string why;
    ASSERT_TRUE(PlanFromPages(installed, c.server, fetcher, local.Location(), &LocalGame::Exists,
                              spill.Path("plan.spill"), &plan, &why, unsettled))
        << why;
    std::vector<std::string> rebuilt;
    for (const PagedRebuild& file : plan.rebuild) {
      rebuilt.push_back(file.file.path);
      EXPECT_EQ(Rebuild(plan, file, release.Folder(), &why), c.game.at(file.file.path)) << file.file.path << why;
      if (file.file.path == "data/a.txt") {
        EXPECT_TRUE(file.localPath.empty());
      }
    }
    std::sort(rebuilt.begin(), rebuilt.end());
    EXPECT_EQ(rebuilt, c.rebuilt);
    EXPECT_EQ(plan.removed, c.removed);
  }
}

// A page that is not what its parent names, or a file for the chunk records
// that cannot be written: the plan fails and says why.
TEST(PageWalk, ARefusedPageOrAnUnwritableRecordFileFailsThePlan) {
  tessaria::test::ScratchFolder spill;
  const Step step = SampleStep();
  RealRelease release;
  const chunks::PageRoot installed = release.Add("1.0.0.1", step.before);
  const chunks::PageRoot server = release.Add("1.0.0.2", step.after);
  LocalGame local(step.before);
  struct Case {
    bool corruptPages;
    std::string spillPath;
    const char* why;
  };
  const Case cases[] = {
      {true, spill.Path("plan.spill"), "does not have its hash"},
      {false, spill.Path("no-such-folder/plan.spill"), "cannot write"},
  };
  for (const Case& c : cases) {
    FolderFetcher fetcher(release.Folder());
    fetcher.corrupt_ = c.corruptPages;
    PagedPlan plan;
    std::string why;
    EXPECT_FALSE(
        PlanFromPages(installed, server, fetcher, local.Location(), &LocalGame::Exists, c.spillPath, &plan, &why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// A large made-up game: the pages fetched follow the edit, not the game.
TEST(PageWalk, ThePagesFetchedDoNotGrowWithTheGame) {
  tessaria::test::ScratchFolder spill;  // where the plan keeps its chunk records
  std::uint64_t fetched[2] = {};
  const std::size_t sizes[2] = {20'000, 200'000};
  for (int i = 0; i < 2; ++i) {
    chunks::test::PagedRelease release;
    std::vector<chunks::test::MadeUpFile> files = chunks::test::MadeUpGame(sizes[i]);
    const chunks::PageRoot installed = release.Add("1.0.0.1", files);
    files.back().chunks[sizes[i] / 2] = chunks::test::MadeUpChunk(9'000'000);
    files.back().md5 = std::string(32, 'd');
    const chunks::PageRoot server = release.Add("1.0.0.2", files);
    FolderFetcher fetcher(release.Folder());
    PagedPlan plan;
    std::string why;
    ASSERT_TRUE(PlanFromPages(
        installed, server, fetcher, [](const chunks::ManifestFile& f) { return f.key; },
        [](const std::string&) { return true; }, spill.Path("plan.spill"), &plan, &why))
        << why;
    ASSERT_EQ(plan.rebuild.size(), 1u);
    EXPECT_EQ(plan.fetch.size(), 1u);
    fetched[i] = plan.pageBytes;
  }
  // Ten times the chunks: one level more at most.
  EXPECT_LT(fetched[1], fetched[0] * 2) << fetched[0] << " then " << fetched[1];
}

}  // namespace
