// Solid blocks decoded as streams: every coder chain 7-Zip writes for
// ordinary data, blocks decoded side by side, a cancel between the entries
// of one block and a damaged block.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "archive/tests/archive_test_support.h"
#include "archive/seven_zip_file.h"

namespace {

using archive_test::FileExists;
using archive_test::Fixture;
using archive_test::ReadFile;
using archive_test::RecordingSink;
using archive_test::ScratchGameFolder;

struct ExpectedFile {
  const char* archiveName;  // as announced
  const char* path;         // in the game folder
  size_t size;
};

// The files of every stream-*.7z (7-Zip orders them by extension in some);
// their bytes lie in stream-source/ beside the archives.
const ExpectedFile kFiles[] = {
    {"bin/engine.dll", "bin\\engine.dll", 700001},
    {"bin/game.exe", "bin\\game.exe", 3 * 1024 * 1024 + 17},
    {"small.txt", "small.txt", 100},
    {"tail.exe", "tail.exe", 1048573},
    {"text.txt", "text.txt", 2 * 1024 * 1024 + 5},
};

std::string Source(const ExpectedFile& file) { return ReadFile(Fixture(std::string("stream-source/") + file.path)); }

// The names of the progress calls ("progress 5 <n> <name>"), in order, after
// checking that they count up from 1.
std::vector<std::string> Announced(const std::vector<std::string>& calls) {
  std::vector<std::string> names;
  for (const std::string& call : calls) {
    if (call == "cancelled?" || call == "progress 5 0 (null)") continue;
    const std::string prefix = "progress 5 " + std::to_string(names.size() + 1) + " ";
    EXPECT_EQ(0u, call.find(prefix)) << call;
    names.push_back(call.substr(prefix.size()));
  }
  return names;
}

bool WasAnnounced(const std::vector<std::string>& names, const ExpectedFile& file) {
  return std::find(names.begin(), names.end(), file.archiveName) != names.end();
}

TEST(SevenZipStream, EveryCoderChainExtractsTheSameFiles) {
  for (const char* archiveName : {"stream-lzma.7z", "stream-lzma2.7z", "stream-bcj-lzma.7z", "stream-bcj-lzma2.7z",
                                  "stream-copy.7z", "stream-blocks.7z"}) {
    SCOPED_TRACE(archiveName);
    ScratchGameFolder folder;
    C7ZipFile archive(Fixture(archiveName).c_str());
    RecordingSink sink;
    EXPECT_TRUE(archive.ExtractAll(&sink)) << archive.Message();
    const std::vector<std::string> names = Announced(sink.calls);
    EXPECT_EQ(std::size(kFiles), names.size());
    for (const ExpectedFile& file : kFiles) {
      EXPECT_TRUE(WasAnnounced(names, file)) << file.archiveName;
      const std::string extracted = ReadFile(file.path);
      EXPECT_EQ(file.size, extracted.size()) << file.path;
      EXPECT_TRUE(Source(file) == extracted) << file.path;
    }
  }
}

TEST(SevenZipStream, CancelBetweenEntriesOfOneBlockOrOfBlocksDecodedAhead) {
  for (const char* archiveName : {"stream-bcj-lzma2.7z", "stream-blocks.7z"}) {
    SCOPED_TRACE(archiveName);
    ScratchGameFolder folder;
    C7ZipFile archive(Fixture(archiveName).c_str());
    // Asked for the fourth time, before the fourth entry: the single block is
    // half decoded; of the five blocks, the second thread has one ahead.
    RecordingSink sink(/*cancelFromCall=*/3);
    EXPECT_FALSE(archive.ExtractAll(&sink));
    EXPECT_EQ(8u, sink.calls.size());
    EXPECT_EQ("cancelled?", sink.calls.back());
    const std::vector<std::string> names = Announced(sink.calls);
    EXPECT_EQ(3u, names.size());
    for (const ExpectedFile& file : kFiles) {
      if (WasAnnounced(names, file)) {
        EXPECT_TRUE(Source(file) == ReadFile(file.path)) << file.path;
      } else {
        EXPECT_FALSE(FileExists(file.path)) << file.path;
      }
    }
  }
}

TEST(SevenZipStream, DamagedBlockFailsAtItsEntryAndLeavesNoPartFile) {
  const std::string good = ReadFile(Fixture("stream-lzma2.7z"));
  // The packed block lies between the 32-byte signature header and the
  // directory at the end.
  for (size_t at : {size_t{40}, good.size() / 2, good.size() * 9 / 10}) {
    SCOPED_TRACE(at);
    ScratchGameFolder folder;
    std::string damaged = good;
    for (size_t i = at; i < at + 64; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    archive_test::WriteFile("damaged.7z", damaged);
    C7ZipFile archive("damaged.7z");
    EXPECT_FALSE(archive.ExtractAll(nullptr));
    // The entries before the damage are whole; the one it hits is not left behind.
    size_t failed = 0;
    while (failed < std::size(kFiles) && archive.Message() != std::string(" ") + kFiles[failed].archiveName) {
      EXPECT_TRUE(Source(kFiles[failed]) == ReadFile(kFiles[failed].path)) << kFiles[failed].path;
      ++failed;
    }
    ASSERT_LT(failed, std::size(kFiles)) << archive.Message();
    EXPECT_FALSE(FileExists(kFiles[failed].path));
    if (at == 40) {
      EXPECT_EQ(0u, failed);
    }
  }
}

}  // namespace
