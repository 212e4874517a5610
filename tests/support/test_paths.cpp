/*
 * Turns build-host paths into the form this program's file functions accept, and finds the local
 * test servers through port files in the fixture folder.
 */
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tessaria::test {

namespace {

// The build tree's folders, compiled in; the environment may override them.
std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so the compiled-in folder is used.
  return value && *value ? value : fallback;
}

}  // namespace

std::string HostPath(const std::string& unixPath) {
#ifdef _WIN32
  // Wine maps the host's root directory to drive Z:.
  std::string path = "Z:" + unixPath;
  // For example "/src/a.txt" becomes "Z:\src\a.txt".
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
#else
  return unixPath;
#endif
}

std::string SourcePath(const std::string& relative) {
  return HostPath(EnvOr("TESSARIA_SOURCE_DIR", TESSARIA_SOURCE_DIR) + "/" + relative);
}

std::string FixturePath(const std::string& name) {
  return HostPath(EnvOr("TESSARIA_FIXTURES", TESSARIA_FIXTURE_DIR) + "/" + name);
}

int ServerPort(const std::string& name) {
  std::ifstream in(FixturePath(name + ".port"));
  int port = 0;
  if (!(in >> port) || port <= 0) {
    ADD_FAILURE() << "no local server '" << name << "' is running (no port in " << FixturePath(name + ".port") << ")";
    return 0;
  }
  return port;
}

std::string ServerUrl(const std::string& name) { return "http://127.0.0.1:" + std::to_string(ServerPort(name)); }

}  // namespace tessaria::test
