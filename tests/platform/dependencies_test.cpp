// The third-party libraries, cross-built from Debian's sources, link into a
// Windows program and do their job under Wine.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

extern "C" {
#include <7zCrc.h>
}

#include <windows.h>

#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

const char kCheckInput[] = "123456789";
const unsigned long kCheckCrc = 0xCBF43926UL;  // CRC-32 check value of "123456789"

// Both libraries must compute the standard CRC-32. CrcGenerateTable fills the LZMA SDK's table and
// has to run before CrcCalc.
TEST(Dependencies, ZlibAndLzmaSdkAgreeOnCrc32) {
  // A start value of 0 begins a fresh checksum; the length 9 leaves out the terminating NUL of
  // kCheckInput.
  EXPECT_EQ(crc32(0L, reinterpret_cast<const Bytef*>(kCheckInput), 9), kCheckCrc);
  CrcGenerateTable();
  EXPECT_EQ(CrcCalc(kCheckInput, 9), kCheckCrc);
}

TEST(Dependencies, MinizipWritesAndReadsAnArchive) {
  const tessaria::test::ScratchFolder folder;
  const std::string path = folder.Path("dependencies_test.zip");
  const std::string body = "the quick brown fox";

  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  // Writes one deflated entry under a subfolder path. Both the entry and the archive are closed
  // before reading, because zipClose writes the central directory that unzOpen needs.
  ASSERT_EQ(zipOpenNewFileInZip(zf, "dir/fox.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION),
            ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);

  unzFile uf = unzOpen(path.c_str());
  ASSERT_NE(uf, nullptr);
  // The last argument 0 uses the platform's default case comparison for the entry name.
  ASSERT_EQ(unzLocateFile(uf, "dir/fox.txt", 0), UNZ_OK);
  ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
  char buffer[64] = {};
  // The 64-byte buffer holds the 19-byte body, so one read returns all of it. A negative error
  // result turns into an empty string for the comparison.
  const int read = unzReadCurrentFile(uf, buffer, sizeof buffer);
  unzCloseCurrentFile(uf);
  unzClose(uf);
  EXPECT_EQ(std::string(buffer, read > 0 ? read : 0), body);
}

TEST(Dependencies, TinyXmlParsesADocument) {
  TiXmlDocument doc;
  doc.Parse("<Config><GameData><Settinig game_env=\"12\"/></GameData></Config>");
  ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
  const TiXmlElement* setting =
      doc.FirstChildElement("Config")->FirstChildElement("GameData")->FirstChildElement("Settinig");
  ASSERT_NE(setting, nullptr);
  int env = 0;
  EXPECT_EQ(setting->QueryIntAttribute("game_env", &env), TIXML_SUCCESS);
  EXPECT_EQ(env, 12);
}

// curl's write callback: it appends size * count bytes and reports that same count, since any
// other return makes curl stop the transfer with a write error.
size_t AppendToString(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

TEST(Dependencies, CurlWithOpenSslFetchesFromALocalServer) {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  // ssl_version is null in a curl built without TLS, so it is checked before a std::string is made
  // from it.
  ASSERT_NE(info->ssl_version, nullptr);
  EXPECT_NE(std::string(info->ssl_version).find("OpenSSL"), std::string::npos) << info->ssl_version;

  // Global init comes before any easy handle, and global cleanup comes only after that handle is
  // cleaned up.
  ASSERT_EQ(curl_global_init(CURL_GLOBAL_ALL), CURLE_OK);
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  std::string body;
  const std::string url = tessaria::test::ServerUrl("static_files") + "/hello.txt";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // The 20 s timeout keeps the test from hanging if the local server never answers.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  // The status is read before curl_easy_cleanup, because the handle cannot be used after it.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_global_cleanup();

  EXPECT_EQ(result, CURLE_OK) << curl_easy_strerror(result);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, "served by the local test server\n");
}

}  // namespace
