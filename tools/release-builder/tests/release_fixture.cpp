#include "tools/release-builder/tests/release_fixture.h"

#include <filesystem>

#include "tools/release-builder/process_run.h"

#ifdef _WIN32
#include "archive/zip_file.h"
#endif

namespace fs = std::filesystem;

namespace reltest {

void MakeGame(const std::string& folder, const FileMap& files) {
  fs::create_directories(folder);
  for (const auto& [path, content] : files) WriteFile((fs::path(folder) / path).string(), content);
}

FileMap GameVersion(int n) {
  FileMap v1 = {{"voxapc.exe", "exe-1"}, {"game.dll", "dll-1"},   {"voxa.cfg", "<Config/>"},
                {"data/a.png", "abc"},   {"data/old.txt", "old"}, {"data/keep.bin", "keep"}};
  if (n == 1) return v1;
  FileMap v2 = v1;
  v2["voxapc.exe"] = "exe-2";  // changed
  v2.erase("data/old.txt");    // removed
  v2["data/new.txt"] = "new";  // added
  if (n == 2) return v2;
  FileMap v3 = v2;
  v3["game.dll"] = "dll-3";   // changed program file
  v3["data/a.png"] = "";      // changed resource (now empty)
  v3.erase("data/keep.bin");  // removed resource
  v3["extra.ico"] = "icon";   // added program file
  return v3;
}

const char* VersionText(int n) {
  static const char* const kTexts[] = {"", "1.0.0.1", "1.0.0.2", "1.0.0.3"};
  return kTexts[n];
}

ReleasePlan FixturePlan(const ScratchFolder& root, const std::string& sevenZip) {
  ReleasePlan plan;
  plan.outFolder = root.Path("release");
  plan.sevenZipCommand = sevenZip;
  for (int n = 1; n <= 3; ++n) {
    GameBuild build;
    build.folder = root.Path("v" + std::to_string(n));
    MakeGame(build.folder, GameVersion(n));
    ParseStrictVersion(VersionText(n), &build.version);
    build.versionText = VersionText(n);
    build.format = n == 3 && !sevenZip.empty() ? PatchFormat::kSevenZip : PatchFormat::kZip;
    plan.builds.push_back(build);
  }
  return plan;
}

std::string SevenZipProgram() {
#ifdef _WIN32
  // No Windows 7-Zip here, and Wine cannot wait for the build host's own:
  // the 7z step is checked by the native tree and the end-to-end tests.
  return std::string();
#else
  return FindOnPath({"7zz", "7z"});
#endif
}

bool ExtractArchive(const std::string& sevenZip, const std::string& archive, const std::string& folder) {
  fs::create_directories(folder);
#ifdef _WIN32
  // The engine's own zip reader: entries go below the current folder.
  (void)sevenZip;
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  bool ok;
  {
    CZipFile zip;
    ok = zip.Open(archive.c_str()) && zip.ExtractAll(nullptr);
  }
  fs::current_path(previous);
  return ok;
#else
  return RunProgram(sevenZip, {"x", "-y", "-bd", "-bso0", "-bsp0", "-o" + folder, archive}, std::string()) == 0;
#endif
}

FileMap ReadTree(const std::string& folder) {
  FileMap files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file())
      files[it->path().lexically_relative(folder).generic_string()] = ReadFile(it->path().string());
  }
  return files;
}

}  // namespace reltest
