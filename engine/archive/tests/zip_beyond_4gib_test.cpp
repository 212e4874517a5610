// A zip past 4 GiB, written here as a sparse file: a stored entry of 4 GiB
// and 16 bytes (its sizes only in zip64 fields) and an entry whose header
// lies beyond 4 GiB (its offset only in a zip64 field), found through the
// zip64 end record. The extraction writes the whole large file, about 4 GiB
// of disk for the length of the test.
#include "archive/zip_file.h"

#include <windows.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/tests/archive_test_support.h"
#include "handles/win_handles.h"
#include "archive/zip_result.h"

namespace {

using archive_test::RecordingSink;
using archive_test::ScratchGameFolder;

constexpr uint64_t kPackSize = 0x100000000ull + 16;
const std::string kPackTail = "end-of-the-pack!";  // the last 16 bytes; zeros before them

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The CRC-32 of kPackSize bytes: zeros, then kPackTail.
uint32_t PackCrc() {
  const std::vector<unsigned char> zeros(1 << 20, 0);
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t left = kPackSize - kPackTail.size();
  while (left > 0) {
    const uInt n = static_cast<uInt>(left < zeros.size() ? left : zeros.size());
    crc = crc32(crc, zeros.data(), n);
    left -= n;
  }
  return static_cast<uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(kPackTail.data()), static_cast<uInt>(kPackTail.size())));
}

// The fields a local and a central header share, from "version needed" to
// the extra field's length: stored, 1980-01-01.
std::string SharedFields(const std::string& name, uint32_t crc, uint32_t size32, const std::string& extra) {
  std::string h;
  Put16(h, 45);
  Put16(h, 0);
  Put16(h, 0);  // stored
  Put16(h, 0);
  Put16(h, 0x21);
  Put32(h, crc);
  Put32(h, size32);
  Put32(h, size32);
  Put16(h, static_cast<uint16_t>(name.size()));
  Put16(h, static_cast<uint16_t>(extra.size()));
  return h;
}

std::string LocalHeader(const std::string& name, uint32_t crc, uint32_t size32, const std::string& extra) {
  std::string h;
  Put32(h, 0x04034b50);
  return h + SharedFields(name, crc, size32, extra) + name + extra;
}

std::string CentralHeader(const std::string& name, uint32_t crc, uint32_t size32, uint32_t offset32,
                          const std::string& extra) {
  std::string h;
  Put32(h, 0x02014b50);
  Put16(h, 45);  // made by
  h += SharedFields(name, crc, size32, extra);
  Put16(h, 0);  // comment
  Put16(h, 0);  // disk
  Put16(h, 0);  // internal attributes
  Put32(h, FILE_ATTRIBUTE_ARCHIVE);
  Put32(h, offset32);
  return h + name + extra;
}

std::string Zip64Field(std::initializer_list<uint64_t> values) {
  std::string field;
  Put16(field, 1);
  Put16(field, static_cast<uint16_t>(8 * values.size()));
  for (uint64_t v : values) Put64(field, v);
  return field;
}

bool WriteAt(HANDLE file, uint64_t offset, const std::string& bytes) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  DWORD written = 0;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
         WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

// Writes the archive; only its headers and the pack's last bytes take disk.
bool WriteLargeZip(const std::string& path) {
  const ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return false;
  const uint32_t packCrc = PackCrc();
  const std::string after = "after";
  const uint32_t afterCrc = static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(after.data()), static_cast<uInt>(after.size())));

  const std::string packLocal = LocalHeader("pack.bin", packCrc, 0xFFFFFFFF, Zip64Field({kPackSize, kPackSize}));
  const uint64_t afterOffset = packLocal.size() + kPackSize;
  const std::string afterLocal = LocalHeader("after.txt", afterCrc, static_cast<uint32_t>(after.size()), "");
  const uint64_t directoryOffset = afterOffset + afterLocal.size() + after.size();
  const std::string directory =
      CentralHeader("pack.bin", packCrc, 0xFFFFFFFF, 0, Zip64Field({kPackSize, kPackSize})) +
      CentralHeader("after.txt", afterCrc, static_cast<uint32_t>(after.size()), 0xFFFFFFFF, Zip64Field({afterOffset}));

  std::string end;
  Put32(end, 0x06064b50);
  Put64(end, 44);
  Put16(end, 45);
  Put16(end, 45);
  Put32(end, 0);
  Put32(end, 0);
  Put64(end, 2);
  Put64(end, 2);
  Put64(end, directory.size());
  Put64(end, directoryOffset);
  Put32(end, 0x07064b50);
  Put32(end, 0);
  Put64(end, directoryOffset + directory.size());
  Put32(end, 1);
  Put32(end, 0x06054b50);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, 2);
  Put16(end, 2);
  Put32(end, static_cast<uint32_t>(directory.size()));
  Put32(end, 0xFFFFFFFF);
  Put16(end, 0);

  return WriteAt(file.get(), 0, packLocal) &&
         WriteAt(file.get(), packLocal.size() + kPackSize - kPackTail.size(), kPackTail) &&
         WriteAt(file.get(), afterOffset, afterLocal + after + directory + end);
}

TEST(ZipBeyond4GiB, EntryOver4GiBAndEntryStartingPastItExtractWhole) {
  tessaria::test::ScratchFolder archives(tessaria::test::ScratchFolder::Current::Keep, "zip-4gib");
  const std::string archive = archives.Path("large.zip");
  ASSERT_TRUE(WriteLargeZip(archive));

  ScratchGameFolder folder;
  CZipFile zip;
  ASSERT_TRUE(zip.Open(archive.c_str()));
  RecordingSink sink;
  ASSERT_TRUE(zip.ExtractAll(&sink)) << zip.Message();
  EXPECT_EQ((std::vector<std::string>{"progress 2 0 (null)", "cancelled?", "progress 2 1 pack.bin", "cancelled?",
                                      "progress 2 2 after.txt"}),
            sink.calls);
  EXPECT_EQ(kPackSize, archive_test::FileSize("pack.bin"));
  EXPECT_EQ(kPackTail, archive_test::LastBytes("pack.bin", 16));
  EXPECT_EQ("after", archive_test::ReadFile("after.txt"));
}

// A zip64 end record may claim any count: one beyond what an int holds is
// refused as a damaged directory, before any file or progress report.
TEST(ZipBeyond4GiB, EntryCountBeyondAnIntIsADamagedDirectory) {
  ScratchGameFolder folder;
  std::string bytes = archive_test::ReadFile(archive_test::Fixture("zip64.zip"));
  const size_t end = bytes.rfind(std::string("PK\x06\x06", 4));
  ASSERT_NE(std::string::npos, end);
  std::string count;
  Put64(count, 0x80000000ull);
  bytes.replace(end + 24, 8, count);  // entries on this disk
  bytes.replace(end + 32, 8, count);  // entries in all
  archive_test::WriteFile("claims.zip", bytes);

  CZipFile zip;
  ASSERT_TRUE(zip.Open("claims.zip"));
  RecordingSink sink;
  EXPECT_FALSE(zip.ExtractAll(&sink));
  EXPECT_EQ(kZipResultCorrupt, LastZipResult());
  EXPECT_EQ(" bad zip directory", zip.Message());
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_FALSE(archive_test::FileExists("two.bin"));
}

}  // namespace
