#pragma once
// The update server of the flow tests: a release folder of its own under the
// nginx root, and a game folder pointed at it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/release_fixture.h"

namespace enginetest {

class TestRelease {
 public:
  TestRelease();  // a fresh folder "flow-<tag>" under the served root
  const std::string& Tag() const { return tag_; }
  // "http://127.0.0.1:<port>/flow-<tag>/"
  std::string BaseUrl() const;
  // A file of the release; returns its local path.
  std::string Put(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  // "maindata/" + key of the logical path, and the checksum entry for it.
  ChecksumEntry PutResource(const std::string& logicalPath, const std::string& bytes) const;
  // "serverver.dat" in the server version archive "serverBQ.zip" (under
  // another entry name when given: "ServerVer.dat", "./serverver.dat").
  void PutServerVersion(const ServerVersion& version, const std::string& entryName = "serverver.dat") const;

 private:
  std::string tag_;
  std::string folder_;
};

// "./configload.ini" with both base URLs and the statistics collector as the
// report endpoints, "./gameconfig.ini" with CurVer.
void ConfigureGame(const std::string& primary, const std::string& fallback, const std::string& curVer);

// Calls pump (the engine's MsgHandle) every 5 ms until done() or timeoutMs.
bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done, int timeoutMs);

// The statistics records the collector holds whose text contains tag.
int CollectorRecordsWith(const std::string& tag);

// A progress report the states posted, as the host thread takes it.
struct TakenReport {
  int code = 0;
  std::string text;
  int value = 0;
};
// The reports of the engine's event queue until one carries marker (or 10 s
// pass), in order; other events are dropped.
std::vector<TakenReport> ReportsUntil(const char* marker);

// The size of a file; -1 when there is none.
int64_t FileSize(const std::string& path);

// Incompressible bytes (a zip holding them is about as large), seeded.
std::string RandomBytes(size_t count, uint32_t seed);

// A request of an nginx access log (the format of testenv/nginx-serve.sh).
struct LoggedRequest {
  std::string range;
  int status = 0;
  int64_t bytes = 0;
};
// The requests for the file `name` of the release `tag` in the access log at
// `log` (a host path), in order.
std::vector<LoggedRequest> LoggedRequestsFor(const std::string& log, const std::string& tag, const std::string& name);

std::string IniValue(const char* file, const char* key);
std::string FlowFixture(const std::string& name);  // bytes of a build-time fixture

}  // namespace enginetest
