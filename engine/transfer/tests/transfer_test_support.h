#pragma once
// Helpers of the downloader tests: the local servers' addresses, their
// recorded requests, and the bytes they serve.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace transfer_test {

// "http://127.0.0.1:<port>" of the fault server, the statistics collector
// and nginx serving TRANSFER_NGINX_ROOT.
std::string FaultServer();
std::string StatsCollector();
std::string Nginx();

// A tag unique in this process, to find one test's requests on the fault server.
std::string NewTag();

// The whole answer to a GET of url (read with a downloader of its own).
std::string FetchText(const std::string& url);

// The statistics collector's records (its JSON listing) that contain marker,
// or whose post did. The collector is shared by every test of the run, so a
// test reads only its own records: the whole listing soon outgrows what a
// downloader keeps in memory.
std::string CollectedRecordsWith(const std::string& marker);

// The Range headers ("-" for none) of the fault server's requests tagged tag.
std::vector<std::string> RecordedRanges(const std::string& tag);

// Bytes start..end-1 of the fault server's pattern.
std::string Pattern(size_t start, size_t end);

// The file of the verification tests, Pattern(0, 300000), and its checksums.
constexpr int64_t kPatternFileSize = 300000;
constexpr uint32_t kPatternFileCrc = 0x2a7d47f3;
constexpr const char* kPatternFileMd5 = "29f03fb9f0c343d73d817b1823dd3486";

// A file of the nginx folder, in a folder of this test process (CTest runs
// cases side by side, and several write files of the same name): its URL.
std::string PutNginxFile(const std::string& name, const std::string& bytes);
// The path and the URL of such a file, for a test that writes it itself.
std::string NginxFilePath(const std::string& name);
std::string NginxFileUrl(const std::string& name);

// A scratch file path of this test (the file is removed first).
std::string WorkFile(const std::string& name);

using tessaria::test::ReadFile;
using tessaria::test::WriteFile;

}  // namespace transfer_test
