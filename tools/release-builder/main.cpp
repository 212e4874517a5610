// release-builder: writes the folder an update server serves, from game build
// folders and their versions. See README.md.
#include <cstdio>
#include <string>
#include <vector>

#include "release_plan.h"
#include "release_writer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kReleaseUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const PlanResult parsed = ParseReleaseArguments(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "release-builder: %s\n", parsed.error.c_str());
    return 2;
  }
  const ReleaseResult result = WriteRelease(parsed.plan);
  if (!result.ok) {
    std::fprintf(stderr, "release-builder: %s\n", result.error.c_str());
    std::fprintf(stderr, "release-builder: the release folder \"%s\" is incomplete; do not serve it\n",
                 parsed.plan.outFolder.c_str());
    return 1;
  }
  std::printf("release %s written to %s\n", parsed.plan.builds.back().versionText.c_str(),
              parsed.plan.outFolder.c_str());
  for (const ReleaseFile& file : result.archives) {
    std::printf("  %-48s %10llu bytes  crc32 %lu\n", file.name.c_str(), file.size, file.crc32);
  }
  std::printf("  maindata/: %zu files, md5filesdata.dat: %zu records\n", result.resourceFiles, result.resourceFiles);
  return 0;
}
