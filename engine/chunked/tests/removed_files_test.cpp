// What a completed chunked step deletes: the installed version's files the
// server's no longer has and what an interrupted step added that it does not
// list; nothing at all unless both manifests were read to their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunked/removed_files.h"

namespace {

// A manifest of empty files (no chunk records): only the paths matter here.
std::string Manifest(const char* version, const std::vector<std::string>& paths) {
  std::string bytes;
  chunks::AppendManifestHeader({version, {}, static_cast<std::uint32_t>(paths.size())}, &bytes);
  for (const std::string& path : paths)
    chunks::AppendManifestFile({path, std::string(32, 'f'), std::string(32, 'e'), 0}, &bytes);
  chunks::AppendManifestEnd(&bytes);
  return bytes;
}

const std::string kInstalled = Manifest("1.0.0.1", {"a.dll", "data/b.map", "data/c.snd", "d.dll"});
// c.snd last: a read cut short there misses a file both versions have.
const std::string kServer = Manifest("1.0.0.3", {"data/e.tex", "f.dll", "A.DLL", "data/c.snd"});

std::string Location(const chunks::ManifestFile& file) { return file.path == "d.dll" ? std::string() : file.path; }

bool List(const std::string& installed, const std::string& server, const MovesRecord& record,
          std::vector<std::string>* removed, std::string* error) {
  chunks::MemorySource old(installed.data(), installed.size());
  chunks::MemorySource next(server.data(), server.size());
  return ListRemovedFiles(old, next, &Location, record, removed, error);
}

TEST(RemovedFiles, TheStepsRemovalsAndWhatAnInterruptedStepAddedUnlisted) {
  MovesRecord record;
  record.Add({"data\\e.tex", std::string(32, '1')});  // listed again: stays
  record.Add({"data\\g.bin", std::string(32, '2')});  // added by a step cut short, listed no more
  record.Add({"DATA/B.MAP", std::string(32, '3')});   // removed by this step anyway: once
  std::vector<std::string> removed;
  std::string error;
  ASSERT_TRUE(List(kInstalled, kServer, record, &removed, &error)) << error;
  // a.dll kept whatever its case; d.dll a name the engine never writes.
  EXPECT_EQ(removed, (std::vector<std::string>{"data/b.map", "data\\g.bin"}));
}

// Today's manifests are checked through before the update uses them; a read
// that fails later (a disk error, a file changed under the engine) must not
// turn into deletions of files the new version keeps.
TEST(RemovedFiles, NothingUnlessBothManifestsAreReadToTheirEnd) {
  const struct {
    const char* label;
    std::string installed;
    std::string server;
    const char* which;
  } cases[] = {
      {"server cut in its last file", kInstalled, kServer.substr(0, kServer.size() - 20), "server"},
      {"server without its end", kInstalled, kServer.substr(0, kServer.size() - 8), "server"},
      {"server with bytes after its end", kInstalled, kServer + "x", "server"},
      {"installed cut short", kInstalled.substr(0, kInstalled.size() - 20), kServer, "installed"},
  };
  for (const auto& cut : cases) {
    std::vector<std::string> removed{"stale"};
    std::string error;
    EXPECT_FALSE(List(cut.installed, cut.server, MovesRecord(), &removed, &error)) << cut.label;
    EXPECT_TRUE(removed.empty()) << cut.label;
    EXPECT_EQ(error.rfind(std::string(cut.which) + " manifest: ", 0), 0u) << cut.label << ": " << error;
  }
}

}  // namespace
