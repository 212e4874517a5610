// A download continued past 4 GiB: the partial file holds the first 4 GiB
// (sparse, as is the file nginx serves), the range asked for starts there,
// the answer is appended at that offset, the reports count the whole size,
// and the CRC-32 and MD5 checks cover the kept and the new bytes.
#include <windows.h>
#include <zlib.h>

#include <openssl/evp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "transfer/tests/download_test_sink.h"
#include "handles/win_handles.h"
#include "transfer/task_download.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

constexpr int64_t k4GiB = 0x100000000ll;
constexpr size_t kTailSize = 1000;

// A file of `size` zero bytes (a hole) followed by `tail`.
bool MakeSparseFile(const std::string& path, int64_t size, const std::string& tail) {
  const ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return false;
  LARGE_INTEGER end;
  end.QuadPart = size;
  DWORD written = 0;
  return SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()) &&
         (tail.empty() || (WriteFile(file.get(), tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr) &&
                           written == tail.size()));
}

int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
}

// The CRC-32 and MD5 of 4 GiB of zeros and then `tail`, computed here
// with zlib and OpenSSL's own interfaces.
void ExpectedDigest(const std::string& tail, uint32_t* crc, std::string* md5) {
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  ASSERT_EQ(1, EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr));
  uLong value = crc32(0L, Z_NULL, 0);
  for (int64_t done = 0; done < k4GiB; done += static_cast<int64_t>(zeros.size())) {
    value = crc32(value, zeros.data(), static_cast<uInt>(zeros.size()));
    ASSERT_EQ(1, EVP_DigestUpdate(context.get(), zeros.data(), zeros.size()));
  }
  value = crc32(value, reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size()));
  ASSERT_EQ(1, EVP_DigestUpdate(context.get(), tail.data(), tail.size()));
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  ASSERT_EQ(1, EVP_DigestFinal_ex(context.get(), out, &length));
  *crc = static_cast<uint32_t>(value);
  md5->clear();
  for (unsigned i = 0; i < length; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", out[i]);
    *md5 += hex;
  }
}

TEST(DownloadBeyond4GiB, ContinuedPast4GiBIsAppendedCountedAndChecked) {
  const std::string tail = transfer_test::Pattern(0, kTailSize);
  const int64_t size = k4GiB + static_cast<int64_t>(kTailSize);
  uint32_t crc = 0;
  std::string md5;
  ExpectedDigest(tail, &crc, &md5);

  const std::string served = transfer_test::NginxFilePath("large.bin");
  ASSERT_TRUE(MakeSparseFile(served, k4GiB, tail));
  const std::string url = transfer_test::NginxFileUrl("large.bin");
  const std::string target = transfer_test::WorkFile("large.bin");
  const std::string temporary = target + ".tmp";
  DeleteFileA(temporary.c_str());
  ASSERT_TRUE(MakeSparseFile(temporary, k4GiB, ""));  // an earlier attempt stopped at 4 GiB

  RecordingDownloadSink sink;
  {
    CTaskDownload task(url.c_str(), target.c_str(), &sink, crc, md5.c_str(), "");
    task.SetResume(true);
    ASSERT_TRUE(task.Start());
    EXPECT_TRUE(sink.WaitFinished(300000));
  }
  const std::vector<DownloadReport> reports = sink.Reports();
  const int64_t targetSize = FileSize(target);
  DeleteFileA(served.c_str());
  DeleteFileA(target.c_str());
  DeleteFileA(temporary.c_str());

  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(kDownloadDone, reports.back().kind);
  EXPECT_EQ(size, targetSize);
  EXPECT_EQ(size, reports.back().total);
  EXPECT_EQ(size, reports.back().received);
  // Every report counts the kept 4 GiB: the first block already stands past
  // it. A block that comes before libcurl knows the length reports 1.
  for (const DownloadReport& report : reports) {
    if (report.kind != kDownloadProgress) continue;
    EXPECT_TRUE(report.total == size || report.total == 1) << report.total;
    EXPECT_GT(report.received, k4GiB);
  }
}

}  // namespace
