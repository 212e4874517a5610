// libcurl's account of the transfers goes to "transfer.log" only when
// gameconfig.ini's TRANSFER_LOG is 1, and never with a credential or a body.
#include "transfer/transfer_log.h"

#include <gtest/gtest.h>

#include "transfer/curl_global.h"
#include "transfer/downloader.h"
#include "tests/support/scratch_folder.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using tessaria::test::FileExists;
using tessaria::test::ScratchFolder;

// One transfer with the given gameconfig.ini (none when empty) in a fresh
// current folder; returns the log, or "(none)" when there is none.
std::string LogOfOneTransfer(const std::string& gameConfig, const std::string& url) {
  ScratchFolder folder(ScratchFolder::Current::Enter);
  if (!gameConfig.empty()) transfer_test::WriteFile(folder.Path("gameconfig.ini"), gameConfig);
  EXPECT_EQ(0, LiveDownloaderCount());  // the setting is read as the first downloader appears
  {
    Downloader downloader;
    EXPECT_TRUE(Request(&downloader, url.c_str())) << downloader.ErrorText();
  }
  const std::string log = folder.Path(kTransferLogFile);
  return FileExists(log) ? transfer_test::ReadFile(log) : "(none)";
}

TEST(TransferLog, WrittenOnlyWhenTheSettingIsOn) {
  const std::string url = transfer_test::FaultServer() + "/data/300?tag=" + transfer_test::NewTag();
  EXPECT_EQ("(none)", LogOfOneTransfer("", url));
  EXPECT_EQ("(none)", LogOfOneTransfer("[OPTION]\r\nTRANSFER_LOG=0\r\n", url));
  const std::string log = LogOfOneTransfer("[OPTION]\r\nTRANSFER_LOG=1\r\n", url);
  EXPECT_NE(std::string::npos, log.find("> GET /data/300?tag=")) << log;
  EXPECT_NE(std::string::npos, log.find("> Range: bytes=0-204799")) << log;
  EXPECT_NE(std::string::npos, log.find("< HTTP/1.1 206")) << log;
  EXPECT_NE(std::string::npos, log.find("* ")) << log;  // libcurl's own messages
  EXPECT_EQ(std::string::npos, log.find(transfer_test::Pattern(0, 16))) << "the body reached the log";
}

TEST(TransferLog, CredentialsOfTheRequestAreHidden) {
  // A URL with a user name and password makes libcurl send Basic credentials.
  std::string url = transfer_test::FaultServer();
  url.insert(url.find("//") + 2, "player:hunter2@");
  const std::string log = LogOfOneTransfer("[OPTION]\r\nTRANSFER_LOG=1\r\n", url + "/data/10");
  EXPECT_NE(std::string::npos, log.find("> Authorization: (hidden)")) << log;
  EXPECT_EQ(std::string::npos, log.find("cGxheWVyOmh1bnRlcjI=")) << log;  // base64 of player:hunter2
  EXPECT_EQ(std::string::npos, log.find("hunter2")) << log;
}

}  // namespace
