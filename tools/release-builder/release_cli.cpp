#include "release_cli.h"

#include <cstdio>

#include "release_plan.h"
#include "release_writer.h"

int RunReleaseBuilder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kReleaseUsage;
    return args.empty() ? kReleaseRefused : kReleaseWritten;
  }
  const PlanResult parsed = ParseReleaseArguments(args);
  if (!parsed.error.empty()) {
    err << "release-builder: " << parsed.error << "\n";
    return kReleaseRefused;
  }
  const ReleaseResult result = WriteRelease(parsed.plan);
  if (!result.ok) {
    err << "release-builder: " << result.error << "\n";
    if (result.refused) {
      err << "release-builder: the input was refused; nothing was written to \"" << parsed.plan.outFolder << "\"\n";
      return kReleaseRefused;
    }
    err << "release-builder: the release folder \"" << parsed.plan.outFolder << "\" is incomplete; do not serve it\n";
    return kReleaseWriteFailed;
  }
  out << "release " << parsed.plan.builds.back().versionText << " written to " << parsed.plan.outFolder << "\n";
  for (const ReleaseFile& file : result.archives) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-48s %10llu bytes  crc32 %lu\n", file.name.c_str(), file.size, file.crc32);
    out << line;
  }
  out << "  maindata/: " << result.resourceFiles << " files, md5filesdata.dat: " << result.resourceFiles << " records\n";
  return kReleaseWritten;
}
