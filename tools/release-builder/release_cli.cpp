/*
 * Dispatches the command line to one of three paths: help, the keygen subcommand, or a release. A
 * release is parsed and checked into a plan, written with progress on err, and summed up on out.
 * Each outcome maps to one of the three exit codes, and refused input is reported as
 * kReleaseRefused.
 */
#include "tools/release-builder/release_cli.h"

#include <cstdio>

#include "tools/release-builder/release_plan.h"
#include "tools/release-builder/release_signing.h"
#include "tools/release-builder/release_writer.h"

namespace {

// keygen --private FILE --public FILE: a new signing key pair. The private
// key is never printed; the public key is (it is no secret).
int RunKeygen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string privatePath, publicPath;
  // Scanning starts after "keygen"; a repeated option keeps its last value.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--private" && i + 1 < args.size()) {
      privatePath = args[++i];
    } else if (args[i] == "--public" && i + 1 < args.size()) {
      publicPath = args[++i];
    } else {
      err << "release-builder: unknown or incomplete argument \"" << args[i] << "\"\n" << kReleaseUsage;
      return kReleaseRefused;
    }
  }
  if (privatePath.empty() || publicPath.empty()) {
    err << "release-builder: keygen needs --private FILE and --public FILE\n";
    return kReleaseRefused;
  }
  std::string publicHex, error;
  if (!WriteKeyPair(privatePath, publicPath, &publicHex, &error)) {
    err << "release-builder: " << error << "\n";
    return kReleaseRefused;
  }
  out << "private key written to " << privatePath << " (keep it secret, off the update servers)\n"
      << "public key written to " << publicPath << ": RELEASE_PUBLIC_KEY=" << publicHex << "\n";
  return kReleaseWritten;
}

}  // namespace

int RunReleaseBuilder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      ProgressStyle progressStyle) {
  // With no arguments the usage goes to err as an error with exit 2; asked for with --help or -h,
  // it goes to out with exit 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kReleaseUsage;
    return args.empty() ? kReleaseRefused : kReleaseWritten;
  }
  if (args[0] == "keygen") return RunKeygen(args, out, err);
  const PlanResult parsed = ParseReleaseArguments(args);
  if (!parsed.error.empty()) {
    err << "release-builder: " << parsed.error << "\n"
        << "release-builder: the input was refused; nothing was written\n";
    return kReleaseRefused;
  }
  ReleaseResult result;
  {
    BuildProgress progress(err, progressStyle);
    result = WriteRelease(parsed.plan, progress);
  }
  if (!result.ok) {
    err << "release-builder: " << result.error << "\n";
    // WriteRelease tells refused input apart from a failed write, and that decides between exit
    // codes 2 and 1.
    if (result.refused) {
      err << "release-builder: the input was refused; nothing was written to \"" << parsed.plan.outFolder << "\"\n";
      return kReleaseRefused;
    }
    err << "release-builder: the release folder \"" << parsed.plan.outFolder << "\" is incomplete; do not serve it\n";
    return kReleaseWriteFailed;
  }
  // builds.back() is the newest version, because the plan was checked to hold at least one build
  // in increasing order.
  out << "release " << parsed.plan.builds.back().versionText << " written to " << parsed.plan.outFolder << "\n";
  for (const ReleaseFile& file : result.archives) {
    char line[160];
    // Names of up to 48 characters line up in a column; snprintf cuts any line longer than the
    // 160-byte buffer.
    std::snprintf(line, sizeof line, "  %-48s %10llu bytes  crc32 %lu\n", file.name.c_str(), file.size, file.crc32);
    out << line;
  }
  if (!parsed.plan.signKey.empty()) out << "  signed: serverver.sig, SHA-256 of every archive listed\n";
  if (parsed.plan.chunked) {
    // The figures set the chunks and raw bytes stored against all those seen, with packBytes as
    // the space the packs take.
    const chunks::ChunkStoreFigures& figures = result.chunked.figures;
    out << "  chunks/: " << result.chunked.manifests.size() << " manifests, " << result.chunked.packs.size()
        << " packs, " << figures.chunksStored << " distinct chunks of " << figures.chunksSeen << " ("
        << figures.rawBytesStored << " of " << figures.rawBytesSeen << " bytes, " << figures.packBytes
        << " bytes stored)\n";
  }
  out << "  maindata/: " << result.resourceFiles << " files, md5filesdata.dat: " << result.resourceFiles
      << " records\n";
  return kReleaseWritten;
}
