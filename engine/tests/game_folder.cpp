#include "tests/game_folder.h"

namespace enginetest {

std::string LaunchLogWithoutFailedTransfers() {
  const std::string log = ReadFile("Launch.log");
  std::string kept;
  for (size_t start = 0; start < log.size();) {
    const size_t end = log.find('\n', start);
    const size_t next = end == std::string::npos ? log.size() : end + 1;
    if (log.compare(start, 17, "download failed: ") != 0) kept += log.substr(start, next - start);
    start = next;
  }
  return kept;
}

GameFolder::GameFolder()
    : folder_(tessaria::test::ScratchFolder::Current::Enter, "tessaria-game"), path_(folder_.Path()) {
  // The engine checks its server at every start and reports its transfers:
  // point both at a port of the local host where nothing answers (a test
  // that needs a server writes its own). No fallback, so a failure never
  // rewrites the primary URL.
  WriteFile("configload.ini",
            "[OPTION]\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:1/\r\nSERVERVER_FILENAME_URL2=\r\n"
            "STATS_URL_DOMESTIC=http://127.0.0.1:1/tessaria\r\nSTATS_URL_INTERNAL=http://127.0.0.1:1/tessaria\r\n"
            "STATS_URL_OVERSEAS=http://127.0.0.1:1/tessaria\r\n");
}

}  // namespace enginetest
