/*
 * Sixty downloaders are made, used for one 100-byte request and dropped across six threads at
 * once; every request must succeed, and the live count must fall back to zero.
 */
#include "transfer/curl_global.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "transfer/downloader.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

TEST(CurlGlobal, DownloadersMadeAndDroppedOnManyThreadsShareOneInitialisation) {
  ASSERT_EQ(0, LiveDownloaderCount());
  const std::string url = transfer_test::FaultServer() + "/data/100";
  std::atomic<int> succeeded{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        Downloader downloader;
        if (Request(&downloader, url.c_str()) && downloader.Received() == 100) ++succeeded;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(60, succeeded.load());
  EXPECT_EQ(0, LiveDownloaderCount());

  // A downloader made after all the others are gone is counted as the only live one.
  Downloader one;
  EXPECT_EQ(1, LiveDownloaderCount());
}

}  // namespace
