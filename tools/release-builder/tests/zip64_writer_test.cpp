// Archives past the limits of the classic zip fields: an entry of 4 GiB and
// more (from a sparse file, so the test needs little disk) and more entries
// than a 16-bit count holds, read back by the 7-Zip program (native tree
// only: Wine cannot wait for the build host's programs). The engine's
// reading of such archives is checked in engine/archive/tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/process_run.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/zip_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t k4GiB = 0x100000000ull;

// A file of `size` bytes that holds `head` at its start and `tail` at its
// end and a hole in between (zeros to every reader).
void MakeSparseFile(const std::string& path, uint64_t size, const std::string& head, const std::string& tail) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(head.size(), std::fwrite(head.data(), 1, head.size(), file));
  ASSERT_EQ(0, fseeko(file, static_cast<off_t>(size - tail.size()), SEEK_SET));
  ASSERT_EQ(tail.size(), std::fwrite(tail.data(), 1, tail.size(), file));
  ASSERT_EQ(0, std::fclose(file));
}

// Entry path -> size, as the 7-Zip program lists the archive.
std::map<std::string, uint64_t> ListedSizes(const std::string& sevenZip, const std::string& archive) {
  std::map<std::string, uint64_t> sizes;
  const std::string command = "'" + sevenZip + "' l -slt -ba '" + archive + "'";
  std::FILE* out = popen(command.c_str(), "r");
  if (!out) return sizes;
  std::string path;
  char line[4096];
  while (std::fgets(line, sizeof line, out)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("Path = ", 0) == 0) path = text.substr(7);
    if (text.rfind("Size = ", 0) == 0) sizes[path] = std::stoull(text.substr(7));
  }
  pclose(out);
  return sizes;
}

uint32_t Le32(const std::string& bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

class Zip64Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    sevenZip_ = reltest::SevenZipProgram();
    if (sevenZip_.empty()) GTEST_SKIP() << "the 7-Zip program (package 7zip) is not installed";
  }
  // The archive passes the 7-Zip program's test: every entry's CRC-32 and sizes agree.
  bool Tests(const std::string& archive) const {
    return RunProgram(sevenZip_, {"t", "-bd", "-bso0", "-bsp0", archive}, std::string()) == 0;
  }

  reltest::ScratchFolder root_;
  std::string sevenZip_;
};

TEST_F(Zip64Writer, EntryOf4GiBAndMoreKeepsItsSizesAndTheEntriesAfterIt) {
  // Just past 4 GiB: a hole between a few marked bytes. A game build may
  // hold such a file.
  fs::create_directories(root_.Path("game/data"));
  const std::string big = root_.Path("game/data/pack.bin");
  const uint64_t bigSize = k4GiB + 5;
  MakeSparseFile(big, bigSize, "head", "tail!");
  const GameTree tree = ScanGameFolder(root_.Path("game"));
  EXPECT_EQ("", tree.error);
  ASSERT_EQ(1u, tree.files.size());
  EXPECT_EQ(bigSize, tree.files[0].size);
  const std::string archive = root_.Path("large.zip");
  {
    ZipWriter zip;
    ASSERT_TRUE(zip.Open(archive));
    ASSERT_TRUE(zip.AddFile("maindata/pack", big)) << zip.Error();
    ASSERT_TRUE(zip.AddBytes("after.txt", "after")) << zip.Error();
    ASSERT_TRUE(zip.Close()) << zip.Error();
  }
  fs::remove(big);
  EXPECT_TRUE(Tests(archive));
  EXPECT_EQ((std::map<std::string, uint64_t>{{"maindata/pack", bigSize}, {"after.txt", 5}}),
            ListedSizes(sevenZip_, archive));

  // The first local header: version 4.5, both 32-bit sizes say "zip64",
  // then the zip64 field with the true size.
  const std::string bytes = reltest::ReadFile(archive);
  ASSERT_GT(bytes.size(), 62u);
  EXPECT_EQ(45, static_cast<unsigned char>(bytes[4]));
  EXPECT_EQ(0xFFFFFFFFu, Le32(bytes, 18));
  EXPECT_EQ(0xFFFFFFFFu, Le32(bytes, 22));
  EXPECT_EQ(std::string("\x01\x00\x10\x00", 4), bytes.substr(30 + 13, 4));
  EXPECT_EQ(static_cast<uint32_t>(bigSize), Le32(bytes, 30 + 13 + 4));
  EXPECT_EQ(1u, Le32(bytes, 30 + 13 + 8));
}

TEST_F(Zip64Writer, MoreEntriesThanA16BitCountGetTheZip64EndRecord) {
  const std::string archive = root_.Path("many.zip");
  constexpr int kEntries = 0xFFFF + 10;
  {
    ZipWriter zip;
    ASSERT_TRUE(zip.Open(archive));
    for (int i = 0; i < kEntries; ++i) ASSERT_TRUE(zip.AddBytes("f" + std::to_string(i), std::to_string(i))) << i;
    ASSERT_TRUE(zip.Close()) << zip.Error();
  }
  EXPECT_TRUE(Tests(archive));
  const std::map<std::string, uint64_t> sizes = ListedSizes(sevenZip_, archive);
  EXPECT_EQ(static_cast<std::size_t>(kEntries), sizes.size());
  EXPECT_EQ(5u, sizes.at("f65544"));
  const std::string bytes = reltest::ReadFile(archive);
  EXPECT_NE(std::string::npos, bytes.rfind(std::string("PK\x06\x06", 4)));
  EXPECT_NE(std::string::npos, bytes.rfind(std::string("PK\x06\x07", 4)));
}

}  // namespace
