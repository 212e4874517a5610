/*
 * Builds the test world of the flow tests: a release folder of its own under the nginx root,
 * game-folder INI files pointed at it, a pump loop for the engine, and readers for queued reports,
 * collector records and nginx access-log lines. A TestRelease is constructed first, and its
 * BaseUrl is handed to ConfigureGame before the engine starts. The folder gets files through Put,
 * PutResource and PutServerVersion. Tests then drive the engine with PumpUntil and inspect the
 * results through the readers.
 */
#include "tests/flow_test_support.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "report/engine_event_queue.h"
#include "tests/game_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "transfer/tests/transfer_test_support.h"

namespace enginetest {

// A fresh tag per release keeps the folders of different tests apart under the same served root.
TestRelease::TestRelease() : tag_(transfer_test::NewTag()) {
  folder_ = tessaria::test::HostPath(TRANSFER_NGINX_ROOT) + "\\flow-" + tag_;
  // The maindata subfolder is created up front so PutResource can write into it.
  std::filesystem::create_directories(folder_ + "\\maindata");
}

std::string TestRelease::BaseUrl() const { return transfer_test::Nginx() + "/flow-" + tag_ + "/"; }

std::string TestRelease::Put(const std::string& name, const std::string& bytes) const {
  const std::string path = folder_ + "\\" + name;
  tessaria::test::WriteFile(path, bytes);
  return path;
}

std::string TestRelease::Read(const std::string& name) const { return tessaria::test::ReadFile(folder_ + "\\" + name); }

ChecksumEntry TestRelease::PutResource(const std::string& logicalPath, const std::string& bytes) const {
  // A resource is stored under the MD5 of its logical path. The returned entry pairs that key with
  // the MD5 of the bytes.
  const std::string key = Md5Of(logicalPath);
  Put("maindata\\" + key, bytes);
  return {key, Md5Of(bytes), true};
}

void TestRelease::PutServerVersion(const ServerVersion& version, const std::string& entryName) const {
  const std::string file = folder_ + "\\serverver.dat";
  WriteServerVersionFile(file, version);
  WriteZip(folder_ + "\\serverBQ.zip", {{entryName, tessaria::test::ReadFile(file)}});
  // The loose serverver.dat is deleted, so only the zipped copy is served.
  DeleteFileA(file.c_str());
}

void ConfigureGame(const std::string& primary, const std::string& fallback, const std::string& curVer) {
  const std::string collector = transfer_test::StatsCollector() + "/tessaria";
  // All three statistics endpoints point at the same collector path, so records reach it whichever
  // endpoint the engine picks.
  WriteFile("configload.ini", "[OPTION]\r\nSERVERVER_FILENAME_URL=" + primary +
                                  "\r\nSERVERVER_FILENAME_URL2=" + fallback + "\r\nSTATS_URL_DOMESTIC=" + collector +
                                  "\r\nSTATS_URL_INTERNAL=" + collector + "\r\nSTATS_URL_OVERSEAS=" + collector +
                                  "\r\n");
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=" + curVer + "\r\n");
}

bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  // The unsigned difference of tick counts stays correct across a GetTickCount wraparound.
  while (GetTickCount() - start < static_cast<DWORD>(timeoutMs)) {
    // Pump runs before each check, so done() always sees the effect of at least one pump.
    pump();
    if (done()) return true;
    Sleep(5);
  }
  return false;
}

int CollectorRecordsWith(const std::string& tag) {
  const std::string records = transfer_test::CollectedRecordsWith(tag);
  int count = 0;
  // Occurrences are counted without overlap, stepping by the tag's length. For example, "ab" in
  // "ababab" counts 3.
  for (size_t at = records.find(tag); at != std::string::npos; at = records.find(tag, at + tag.size())) ++count;
  return count;
}

std::vector<TakenReport> ReportsUntil(const char* marker) {
  std::vector<TakenReport> reports;
  // The 2000 iterations count both taken events and empty polls. Only empty polls sleep 5 ms,
  // which gives roughly 10 s when the queue stays empty.
  for (int i = 0; i < 2000; ++i) {
    EngineEvent event;
    if (!EngineEventQueue::Instance().TakeFront(&event)) {
      Sleep(5);
      continue;
    }
    // Non-report events are skipped.
    if (event.id != kStatusReport) continue;
    auto* record = static_cast<StatusReportRecord*>(event.pointer);
    reports.push_back({record->code, record->text, record->value});
    // The record is copied into the result before it is deleted, since the taker owns it.
    delete record;
    // The marker's own report is kept as the last element.
    if (reports.back().text == marker) break;
  }
  return reports;
}

int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // This combines the high and low 32-bit halves of the size.
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  // Only the low byte of each draw is used. The same seed always gives the same bytes.
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::vector<LoggedRequest> LoggedRequestsFor(const std::string& log, const std::string& tag, const std::string& name) {
  std::ifstream in(tessaria::test::HostPath(log));
  // Capture 1 is the status, capture 2 is the byte count and capture 3 is the range header's
  // value. The range header is empty in quotes when the request had none.
  const std::regex line("\"GET /flow-" + tag + "/" + name + "[^\"]*\" (\\d+) (\\d+) range=\"([^\"]*)\"");
  std::vector<LoggedRequest> requests;
  for (std::string text; std::getline(in, text);) {
    std::smatch match;
    if (std::regex_search(text, match, line)) {
      requests.push_back({match[3].str(), std::stoi(match[1].str()), std::stoll(match[2].str())});
    }
  }
  return requests;
}

std::string IniValue(const char* file, const char* key) {
  char value[512] = {};
  // The value is read from the OPTION section, with an empty default, up to 511 characters.
  GetPrivateProfileStringA("OPTION", key, "", value, sizeof value, file);
  return value;
}

std::string FlowFixture(const std::string& name) {
  // Fixtures are read from the build-time fixture folder through its host path.
  return tessaria::test::ReadFile(tessaria::test::HostPath(FLOW_FIXTURE_DIR) + "\\" + name);
}

}  // namespace enginetest
