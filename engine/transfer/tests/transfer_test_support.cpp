/*
 * Gives the downloader tests their fixed points: the local servers' base URLs, helpers that read
 * back what the fault server and the statistics collector recorded, the byte pattern the fault
 * server serves, and per-process folders for files. Both read-back helpers go through FetchText,
 * which makes one downloader per call and keeps the whole answer in memory. The two folders are
 * function-local statics named after the process id, made on first use and removed at process
 * exit, so test processes running side by side never share a file.
 */
#include "transfer/tests/transfer_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "transfer/downloader.h"
#include "tests/support/test_paths.h"

namespace transfer_test {

std::string FaultServer() { return tessaria::test::ServerUrl("fault_http"); }
std::string StatsCollector() { return tessaria::test::ServerUrl("stats_collector"); }
std::string Nginx() { return tessaria::test::ServerUrl("transfer_nginx"); }

std::string NewTag() {
  // Atomic so that cases on several threads still get distinct numbers; with the test name and
  // process id a call yields e.g. "WrittenOnlyWhenTheSettingIsOn-4120-0", then "-1", so tags
  // differ between calls and between processes running at once.
  static std::atomic<int> next{0};
  // Null when no test is running, e.g. during static initialization; the word "tag" then takes the
  // name's place.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info ? info->name() : "tag") + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(next++);
}

std::string FetchText(const std::string& url) {
  // Control answers are small: memory mode keeps all of them.
  Downloader downloader;
  // A failed request records a non-fatal gtest failure and returns an empty string, so the caller
  // goes on and fails on its own checks.
  if (!Request(&downloader, url.c_str())) {
    ADD_FAILURE() << "could not fetch " << url;
    return std::string();
  }
  // The explicit length keeps every received byte, including any past a zero byte.
  return std::string(downloader.Buffer(), static_cast<size_t>(downloader.Received()));
}

std::string CollectedRecordsWith(const std::string& marker) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string query;
  // Percent-encodes marker for the query string: letters, digits and "-_." pass, every other byte
  // becomes "%" and two upper-case hex digits, e.g. a space (0x20) gives "%20" and "=" (0x3D)
  // gives "%3D"; unsigned char keeps bytes above 0x7F valid for isalnum and the shifts.
  for (const unsigned char c : marker) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      query += static_cast<char>(c);
    } else {
      query += '%';
      query += kHex[c >> 4];
      query += kHex[c & 15];
    }
  }
  return FetchText(StatsCollector() + "/_records?contains=" + query);
}

std::vector<std::string> RecordedRanges(const std::string& tag) {
  // The answer holds one line per recorded request, its fields separated by tabs.
  std::istringstream lines(FetchText(FaultServer() + "/_requests?tag=" + tag));
  std::vector<std::string> ranges;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    // Lines with fewer than four fields, such as an empty last line, are skipped; the third field
    // is taken as the Range value.
    if (fields.size() >= 4) ranges.push_back(fields[2]);
  }
  return ranges;
}

std::string Pattern(size_t start, size_t end) {
  std::string bytes;
  // Byte i is (i*13+7) mod 256, so any slice can be built alone: i=0 gives 7, i=1 gives 20, i=20
  // gives 267-256=11; the values repeat every 256 bytes.
  for (size_t i = start; i < end; ++i) bytes.push_back(static_cast<char>((i * 13 + 7) % 256));
  return bytes;
}

namespace {

// A folder per process: CTest runs the cases of one program side by side,
// and a case must never open (or delete) the file another case is writing.
// Removed when the process ends, so runs leave no folders behind.
class ProcessWorkFolder {
 public:
  explicit ProcessWorkFolder(const std::string& parent)
      : name_(std::to_string(GetCurrentProcessId())), path_(parent + "\\" + name_) {
    // Also makes the parent when missing; a failure throws std::filesystem::filesystem_error out
    // of the first call that needs the folder.
    std::filesystem::create_directories(path_);
  }
  ~ProcessWorkFolder() {
    // The error_code overload, because a throw from this destructor would end in std::terminate; a
    // folder that cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

 private:
  std::string name_;
  std::string path_;
};

}  // namespace

namespace {
const ProcessWorkFolder& ServedFolder() {
  // nginx serves TRANSFER_NGINX_ROOT itself, so a file's URL path starts with this folder's name,
  // as NginxFileUrl builds it.
  static ProcessWorkFolder served(tessaria::test::HostPath(TRANSFER_NGINX_ROOT));
  return served;
}
}  // namespace

std::string NginxFilePath(const std::string& name) { return ServedFolder().Path() + "\\" + name; }

std::string NginxFileUrl(const std::string& name) { return Nginx() + "/" + ServedFolder().Name() + "/" + name; }

std::string PutNginxFile(const std::string& name, const std::string& bytes) {
  WriteFile(NginxFilePath(name), bytes);
  return NginxFileUrl(name);
}

std::string WorkFile(const std::string& name) {
  static ProcessWorkFolder work(tessaria::test::HostPath(TRANSFER_WORK_DIR));
  const std::string& folder = work.Path();
  const std::string path = folder + "\\" + name;
  // Clears a file left under the same name by an earlier case of this process; the result is
  // ignored, as the file is usually absent.
  DeleteFileA(path.c_str());
  return path;
}

}  // namespace transfer_test
