// The scan hashes a game file over 4 GiB whole (a sparse file here: a hole
// and a few bytes at its end). The reads ahead use the same reader.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codecs/md5.h"
#include "tests/game_folder.h"
#include "handles/win_handles.h"
#include "digest/file_md5_reader.h"

namespace {

constexpr int64_t kHole = 0x100000000ll;
const std::string kTail = "the last bytes of a pack file";

// The MD5 of kHole zero bytes and kTail, with the independent MD5 of codecs/.
std::string ExpectedMd5() {
  const std::vector<char> zeros(1 << 20, 0);
  Md5 md5;
  for (int64_t done = 0; done < kHole; done += static_cast<int64_t>(zeros.size()))
    md5.Update(zeros.data(), zeros.size());
  md5.Update(kTail.data(), kTail.size());
  std::uint8_t digest[16];
  md5.Final(digest);
  std::string hex;
  for (std::uint8_t byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

TEST(ScanBeyond4GiB, FileOver4GiBIsHashedWhole) {
  enginetest::GameFolder folder;
  {
    const ScopedHandle file(CreateFileA("pack.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER end;
    end.QuadPart = kHole;
    DWORD written = 0;
    ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(WriteFile(file.get(), kTail.data(), static_cast<DWORD>(kTail.size()), &written, nullptr));
  }
  const std::string expected = ExpectedMd5();

  FileMd5Reader reader;
  const FileMd5 direct = reader.Read("pack.bin");
  EXPECT_EQ(FileMd5::kDigest, direct.kind);
  EXPECT_EQ(expected, direct.md5Hex);
}

}  // namespace
