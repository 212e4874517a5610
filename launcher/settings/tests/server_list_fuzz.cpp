// Fuzz target: whatever the settings service answers, the engine's server keys
// get only http(s) addresses without control characters, or stay as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/tests/memory_profile_store.h"
#include "settings/server_list.h"
#include "settings/url_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  MemoryProfileStore store;
  store.Write(kConfigLoadFile, kOptionSection, "SERVERVER_FILENAME_URL2", "http://kept/");
  const ServerListOutcome outcome = ApplyServerList(store, reply);
  const std::string url1 = store.Value(kConfigLoadFile, kOptionSection, "SERVERVER_FILENAME_URL");
  const std::string url2 = store.Value(kConfigLoadFile, kOptionSection, "SERVERVER_FILENAME_URL2");
  if (outcome == ServerListOutcome::kWritten) {
    if (!IsHttpUrl(url1) || !IsHttpUrl(url2)) std::abort();
  } else if (url1 != "<missing>" || url2 != "http://kept/") {
    std::abort();
  }
  return 0;
}
