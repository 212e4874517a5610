// Transfers that go wrong end with false, in bounded time.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "transfer/downloader.h"
#include "transfer/tests/transfer_test_support.h"
#include "tests/support/wait_until.h"

namespace {

using transfer_test::FaultServer;

DWORD MillisecondsSince(DWORD start) { return GetTickCount() - start; }

TEST(DownloaderFailure, AbortEndsARunningTransferWithinASecond) {
  Downloader downloader;
  const std::string url = FaultServer() + "/slow/2000000/20000";  // would take 100 s
  DWORD abortedAt = 0;
  std::thread aborter([&] {
    tessaria::test::WaitUntil([&] { return downloader.Received() != 0; }, 10000);
    abortedAt = GetTickCount();
    downloader.Abort();
  });
  const bool result = downloader.Download(url.c_str(), 0, 0);
  const DWORD endedAt = GetTickCount();
  aborter.join();
  EXPECT_FALSE(result);
  EXPECT_GT(downloader.Received(), 0);
  EXPECT_LT(endedAt - abortedAt, 2000u);
}

// Asks for the stop from inside the first block it is handed, as the engine
// does when a transfer grows past the size a signed release lists.
class StopAtFirstBlock : public Downloader {
 public:
  int blocksAfterStop = 0;

 protected:
  int OnDataHook(unsigned size) override {
    if (stopped_) ++blocksAfterStop;
    stopped_ = true;
    Abort();
    return Downloader::OnDataHook(size);
  }

 private:
  bool stopped_ = false;
};

TEST(DownloaderFailure, AStopAskedForInsideABlockTakesNoFurtherBlock) {
  StopAtFirstBlock downloader;
  EXPECT_FALSE(downloader.Download((FaultServer() + "/full/67108864").c_str(), 0, 0));
  EXPECT_EQ(downloader.blocksAfterStop, 0);
  EXPECT_LE(downloader.Received(), kLargeFileReceiveBytes);
  EXPECT_EQ(downloader.CurlResult(), 42);  // a stop, not a failed write: nothing is logged as failed
}

TEST(DownloaderFailure, AbortBeforeTheTransferStillEndsIt) {
  // A state being destroyed may abort before its task's transfer has begun.
  Downloader downloader;
  downloader.Abort();
  const DWORD start = GetTickCount();
  EXPECT_FALSE(downloader.Download((FaultServer() + "/slow/2000000/20000").c_str(), 0, 0));
  EXPECT_LT(MillisecondsSince(start), 5000u);
  // The abort was used up by that transfer.
  EXPECT_TRUE(downloader.Download((FaultServer() + "/data/10").c_str(), 0, 0));
}

TEST(DownloaderFailure, StalledTransferEndsByTheLowSpeedRule) {
  Downloader downloader;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(downloader.Download((FaultServer() + "/stall/100000/1000").c_str(), 0, 0));
  const DWORD took = MillisecondsSince(start);
  EXPECT_EQ(1000, downloader.Received());
  EXPECT_GE(took, 7000u);  // less than 1 byte/s for 8 s
  EXPECT_LT(took, 30000u);
}

TEST(DownloaderFailure, BrokenAnswersFail) {
  for (const char* path : {"/drop", "/short/100000/5000"}) {
    Downloader downloader;
    EXPECT_FALSE(downloader.Download((FaultServer() + path).c_str(), 0, 0)) << path;
  }
}

TEST(DownloaderFailure, RefusedConnectionFailsAtOnce) {
  WSADATA wsa;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &wsa));
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  ASSERT_EQ(0, bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, getsockname(s, reinterpret_cast<sockaddr*>(&address), &length));
  closesocket(s);  // the port is free again and nobody listens on it
  WSACleanup();

  Downloader downloader;
  ASSERT_TRUE(downloader.Download((FaultServer() + "/data/10").c_str(), 0, 0));
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";
  const DWORD start = GetTickCount();
  EXPECT_FALSE(downloader.Download(url.c_str(), 0, 0));
  EXPECT_LT(MillisecondsSince(start), 5000u);
  EXPECT_EQ(0, downloader.ResponseCode());  // not the status of the transfer before
}

TEST(DownloaderFailure, UnopenableFileMeansNoTransfer) {
  const std::string tag = transfer_test::NewTag();
  const std::string path = transfer_test::WorkFile("no-such-folder") + "\\file.bin";
  Downloader downloader;
  EXPECT_FALSE(DownloadToFile(path.c_str(), &downloader, (FaultServer() + "/data/10?tag=" + tag).c_str()));
  EXPECT_TRUE(transfer_test::RecordedRanges(tag).empty());
}

}  // namespace
