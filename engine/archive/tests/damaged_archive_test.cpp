// Damaged copies of good archives (cut short, bytes overwritten) must fail
// cleanly or extract, never crash or hang; a copy cut short never extracts,
// and one flipped byte in an entry's stored data fails on its checksum.
#include <gtest/gtest.h>

#include "archive/tests/archive_test_support.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"
#include "archive/zip_result.h"

namespace {

using archive_test::Fixture;
using archive_test::ReadFile;
using archive_test::RecordingSink;
using archive_test::ScratchGameFolder;
using archive_test::WriteFile;

struct DamagedCopy {
  std::string bytes;
  std::string damage;  // "cut at <n>" or "overwritten at <n>"
  bool mustFail;
};

// Cuts at several lengths and overwrites a run of bytes at several places. A
// copy cut short must fail unless the cut only takes from the last
// `spareTail` bytes (the zip's end record: the last byte is the length of the
// archive comment, and a zip64 archive has an end record of its own before
// it); overwritten bytes may fall where nothing checks them (a file time).
std::vector<DamagedCopy> DamagedCopies(const std::string& good, size_t spareTail) {
  std::vector<DamagedCopy> copies;
  for (size_t cut :
       {size_t{0}, size_t{4}, size_t{30}, good.size() / 3, good.size() / 2, good.size() - 22, good.size() - 1}) {
    if (cut < good.size()) {
      copies.push_back({good.substr(0, cut), "cut at " + std::to_string(cut), cut < good.size() - spareTail});
    }
  }
  for (size_t step = 1; step <= 16; ++step) {
    std::string copy = good;
    const size_t at = good.size() * step / 17;
    for (size_t i = at; i < at + 8 && i < copy.size(); ++i) copy[i] = static_cast<char>(copy[i] ^ 0x5A);
    copies.push_back({copy, "overwritten at " + std::to_string(at), false});
  }
  return copies;
}

TEST(DamagedArchive, ZipReaderFailsCleanly) {
  ScratchGameFolder folder;
  for (const char* name : {"tree.zip", "zip64.zip"}) {
    for (const DamagedCopy& copy : DamagedCopies(ReadFile(Fixture(name)), 22)) {
      SCOPED_TRACE(std::string(name) + " " + copy.damage);
      WriteFile("damaged.zip", copy.bytes);
      CZipFile zip;
      zip.Open("damaged.zip");  // a failed open leaves ExtractAll to fail
      const bool extracted = zip.ExtractAll(nullptr);
      if (copy.mustFail) {
        EXPECT_FALSE(extracted);
      }
      if (!extracted) {
        EXPECT_NE(kZipResultOk, LastZipResult());
      }
    }
  }
}

TEST(DamagedArchive, SevenZipReaderFailsCleanly) {
  ScratchGameFolder folder;
  for (const DamagedCopy& copy : DamagedCopies(ReadFile(Fixture("tree.7z")), 0)) {
    SCOPED_TRACE(copy.damage);
    WriteFile("damaged.7z", copy.bytes);
    C7ZipFile archive("damaged.7z");
    const bool extracted = archive.ExtractAll(nullptr);
    if (copy.mustFail) {
      EXPECT_FALSE(extracted);
    }
    if (!extracted) {
      EXPECT_FALSE(archive.Message().empty());
    }
  }
}

// The offset of a zip entry's stored data: after its local header (30
// bytes, then the name and the extra field); npos when there is no entry of
// that name.
size_t ZipEntryData(const std::string& zip, const std::string& name) {
  const std::string signature("PK\x03\x04", 4);
  const auto u16 = [&zip](size_t i) {
    return static_cast<size_t>(static_cast<unsigned char>(zip[i])) |
           static_cast<size_t>(static_cast<unsigned char>(zip[i + 1])) << 8;
  };
  for (size_t at = zip.find(signature); at != std::string::npos && at + 30 <= zip.size();
       at = zip.find(signature, at + 4)) {
    const size_t nameLength = u16(at + 26);
    if (zip.compare(at + 30, nameLength, name) == 0) return at + 30 + nameLength + u16(at + 28);
  }
  return std::string::npos;
}

// One byte of an entry's data flipped where only the entry's checksum can
// tell: in the stored (not compressed) top.txt of the zip, in the first file
// of a 7z block written with the Copy method. The extraction fails at that
// entry as damaged and leaves no file of it behind; the zip's in-memory read
// of the entry (the server archive's script) fails too.
TEST(DamagedArchive, OneFlippedByteInAnEntrysDataFailsOnItsChecksum) {
  {
    ScratchGameFolder folder;
    std::string zip = ReadFile(Fixture("tree.zip"));
    const size_t data = ZipEntryData(zip, "top.txt");
    ASSERT_NE(std::string::npos, data);
    zip[data + 100] = static_cast<char>(zip[data + 100] ^ 0x01);
    WriteFile("flipped.zip", zip);
    CZipFile reader;
    ASSERT_TRUE(reader.Open("flipped.zip"));
    EXPECT_FALSE(reader.ExtractAll(nullptr));
    EXPECT_EQ(kZipResultCorrupt, LastZipResult());
    EXPECT_EQ(", top.txt", reader.Message());
    EXPECT_FALSE(archive_test::FileExists("top.txt"));

    std::string bytes = "stale";
    EXPECT_FALSE(reader.ReadEntry("top.txt", 1 << 20, &bytes));
    EXPECT_EQ("", bytes);
    CZipFile intact;  // the same entry undamaged reads whole
    WriteFile("intact.zip", ReadFile(Fixture("tree.zip")));
    ASSERT_TRUE(intact.Open("intact.zip"));
    ASSERT_TRUE(intact.ReadEntry("top.txt", 1 << 20, &bytes));
    EXPECT_EQ(5000u, bytes.size());  // as make_archive_fixtures.py writes it
  }
  {
    ScratchGameFolder folder;
    std::string archive = ReadFile(Fixture("stream-copy.7z"));
    // The block's data begins after the 32-byte signature header.
    archive[32 + 50] = static_cast<char>(archive[32 + 50] ^ 0x01);
    WriteFile("flipped.7z", archive);
    C7ZipFile reader("flipped.7z");
    RecordingSink sink;
    EXPECT_FALSE(reader.ExtractAll(&sink));
    // The first entry announced is the one hit, and it is not left behind.
    ASSERT_GE(sink.calls.size(), 3u);
    const std::string first = sink.calls[2].substr(sink.calls[2].rfind(' ') + 1);
    EXPECT_EQ("progress 5 1 " + first, sink.calls[2]);
    EXPECT_EQ(" " + first, reader.Message());
    EXPECT_FALSE(archive_test::FileExists(first));
  }
}

}  // namespace
