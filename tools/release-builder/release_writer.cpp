#include "tools/release-builder/release_writer.h"

#include "codecs/ascii_case.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tools/release-builder/checksum_list.h"
#include "tools/release-builder/game_tree.h"
#include "handles/file_handles.h"
#include "tools/release-builder/patch_names.h"
#include "tools/release-builder/process_run.h"
#include "release/release_signature.h"
#include "tools/release-builder/release_signing.h"
#include "tools/release-builder/server_version_script.h"
#include "tools/release-builder/utf8_file.h"
#include "tools/release-builder/zip_writer.h"

namespace fs = std::filesystem;

bool Crc32OfFile(const std::string& path, unsigned long* crc) {
  const StdioFile file(OpenUtf8File(path, "rb"));
  if (!file) return false;
  uLong value = crc32(0L, Z_NULL, 0);
  std::vector<unsigned char> buffer(1 << 16);
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    value = crc32(value, buffer.data(), static_cast<uInt>(got));
  }
  if (std::ferror(file.get())) return false;
  *crc = value;
  return true;
}

namespace {

bool WriteFileBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// A scratch folder inside the release folder, removed on every path.
struct StagingFolder {
  fs::path path;
  ~StagingFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// The archive of one step: its files under their installed paths plus the
// deletion list (written even when empty, so every step carries one).
struct StepContent {
  std::vector<GameFile> files;
  std::string deletionListName;
  std::string deletionList;
};

// The files and bytes of a set of files, the totals of a phase's progress.
FolderTotals TotalsOf(const std::vector<GameFile>& files) {
  FolderTotals totals;
  for (const GameFile& file : files) {
    ++totals.files;
    totals.bytes += file.size;
  }
  return totals;
}

class Writer {
 public:
  Writer(const ReleasePlan& plan, BuildProgress& progress) : plan_(plan), out_(plan.outFolder), progress_(progress) {}

  ReleaseResult Run();

 private:
  // The steps of Run, in their order; each false (with the error) when the
  // release cannot be written.
  bool ReadBuilds(std::vector<GameTree>* trees);
  bool PrepareOutput();  // the signing key and the release folder
  bool WritePatches(const std::vector<GameTree>& trees, ServerVersionContent* content);
  bool WriteMaindata(const GameTree& newest, ServerVersionContent* content);
  bool WriteChunked(const std::vector<GameTree>& trees, ServerVersionContent* content);
  bool WriteServerArchive(const ServerVersionContent& content);

  bool Fail(const std::string& message) {
    if (result_.error.empty()) result_.error = message;
    return false;
  }
  bool WriteZip(const std::string& name, const StepContent& content);
  bool WriteSevenZip(const std::string& name, const StepContent& content);
  bool Record(const std::string& name);
  // Signed releases: the SHA-256 and the size (decimal) of a written file of
  // the release folder (both empty when unsigned; false when it cannot be read).
  bool Digest(const std::string& name, std::string* sha256, std::string* size);
  // Signs the script's bytes as written into "serverver.sig" beside it.
  bool SignScript(const fs::path& script, const fs::path& signature);
  std::string SevenZipProgram();

  const ReleasePlan& plan_;
  fs::path out_;
  ReleaseResult result_;
  EvpKey signKey_;  // null: the release is not signed
  BuildProgress& progress_;
};

bool Writer::Digest(const std::string& name, std::string* sha256, std::string* size) {
  sha256->clear();
  size->clear();
  if (!signKey_) return true;
  std::error_code ec;
  const std::uintmax_t bytes = fs::file_size(out_ / name, ec);
  if (ec || !Sha256OfFile((out_ / name).u8string(), sha256)) return Fail("cannot read back \"" + name + "\"");
  *size = std::to_string(bytes);
  return true;
}

bool Writer::SignScript(const fs::path& script, const fs::path& signature) {
  std::ifstream in(script, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return Fail("cannot read back \"serverver.dat\"");
  const std::string signed_ = SignBytes(signKey_.get(), bytes);
  if (signed_.size() != release_signature::kSignatureSize) return Fail("the version script could not be signed");
  return WriteFileBytes(signature, signed_) || Fail("cannot write \"serverver.sig\"");
}

bool Writer::Record(const std::string& name) {
  ReleaseFile file;
  file.name = name;
  std::error_code ec;
  file.size = fs::file_size(out_ / name, ec);
  if (ec || !Crc32OfFile((out_ / name).u8string(), &file.crc32)) return Fail("cannot read back \"" + name + "\"");
  result_.archives.push_back(file);
  return true;
}

bool Writer::WriteZip(const std::string& name, const StepContent& content) {
  const FolderTotals totals = TotalsOf(content.files);
  progress_.StartPhase(name, totals.files, totals.bytes);
  ZipWriter zip;
  if (progress_.Shown()) zip.OnBytesPacked([this](uint64_t bytes) { progress_.AddBytes(bytes); });
  bool ok = zip.Open((out_ / name).u8string());
  for (const GameFile& file : content.files) {
    // Older engines read the code-page name; ours the exact one in the Unicode Path field.
    const std::string playerName = file.topLevel ? file.playerPath : file.installedPath;
    ok = ok && zip.AddFile(playerName, file.sourcePath, file.installedPath);
    progress_.FileDone();
  }
  zip.OnBytesPacked(nullptr);  // the deletion list is no game file
  if (ok && !content.deletionListName.empty()) ok = zip.AddBytes(content.deletionListName, content.deletionList);
  if (!zip.Close() || !ok) return Fail(zip.Error().empty() ? "cannot write \"" + name + "\"" : zip.Error());
  progress_.EndPhase();
  return Record(name);
}

std::string Writer::SevenZipProgram() {
  if (!plan_.sevenZipCommand.empty()) return plan_.sevenZipCommand;
  if (const char* configured = std::getenv("TESSARIA_7Z")) {
    if (*configured) return configured;
  }
#ifdef _WIN32
  return FindOnPath({"7z.exe", "7zz.exe", "7zz", "7z"});
#else
  return FindOnPath({"7zz", "7z"});
#endif
}

bool Writer::WriteSevenZip(const std::string& name, const StepContent& content) {
  const std::string program = SevenZipProgram();
  if (program.empty()) {
    return Fail("\"" + name +
                "\" is to be a 7z archive, but no 7-Zip program was found (install 7zip, "
                "or give --7z-command or TESSARIA_7Z)");
  }
  StagingFolder staging;
  staging.path = out_ / (".staging-" + name);
  std::error_code ec;
  fs::create_directories(staging.path, ec);
  // The archive is named relative to the staging folder (the program's
  // working folder), a form every 7-Zip build reads. Level 7 with bounded
  // memory on both sides: a 16 MiB dictionary (the engine's decoder holds one
  // dictionary per block it decodes, two at once), solid blocks of at most
  // 16 MiB (the engine's look-ahead holds up to 16 MiB of the next block, so
  // both its cores decode) and two compression threads (7-Zip's memory does
  // not grow with the build machine's cores). Measured figures:
  // docs/performance-journal.md, "Performance at the size of a real game".
  std::vector<std::string> args = {"a",   "-t7z",  "-mx=7", "-md=16m", "-ms=16m",   "-mmt=2",
                                   "-bd", "-bso0", "-bsp0", "-y",      "../" + name};
  std::vector<std::string> topEntries;
  const FolderTotals totals = TotalsOf(content.files);
  progress_.StartPhase(name + ", staging", totals.files, totals.bytes);
  for (const GameFile& file : content.files) {
    const fs::path target = staging.path / Utf8Path(file.installedPath);
    fs::create_directories(target.parent_path(), ec);
    if (!fs::copy_file(Utf8Path(file.sourcePath), target, fs::copy_options::overwrite_existing, ec)) {
      return Fail("cannot stage \"" + file.sourcePath + "\": " + ec.message());
    }
    progress_.AddBytes(file.size);
    progress_.FileDone();
    const std::string top = Utf8Path(file.installedPath).begin()->u8string();
    if (std::find(topEntries.begin(), topEntries.end(), top) == topEntries.end()) topEntries.push_back(top);
  }
  if (!content.deletionListName.empty()) {
    if (!WriteFileBytes(staging.path / content.deletionListName, content.deletionList)) {
      return Fail("cannot stage the deletion list of \"" + name + "\"");
    }
    topEntries.push_back(content.deletionListName);
  }
  args.push_back("--");
  args.insert(args.end(), topEntries.begin(), topEntries.end());
  // The 7-Zip program reports nothing to us while it runs: its phase shows
  // its totals at the start (in a log too) and its time at the end.
  progress_.StartOutsidePhase(name + ", compressing with 7-Zip", totals.files, totals.bytes);
  const int rc = RunProgram(program, args, staging.path.string());
  if (rc != 0) {
    return Fail("the 7-Zip program \"" + program + "\" failed on \"" + name + "\" (exit code " + std::to_string(rc) +
                ")");
  }
  progress_.AllDone();
  progress_.EndPhase();
  return Record(name);
}

ReleaseResult Writer::Run() {
  std::vector<GameTree> trees;
  ServerVersionContent content;
  result_.ok = ReadBuilds(&trees) && PrepareOutput() && WritePatches(trees, &content) &&
               WriteMaindata(trees.back(), &content) && WriteChunked(trees, &content) && WriteServerArchive(content);
  return result_;
}

bool Writer::ReadBuilds(std::vector<GameTree>* trees) {
  const std::string problem = CheckReleasePlan(plan_);
  if (!problem.empty()) {
    result_.refused = true;
    return Fail(problem);
  }
  for (const GameBuild& build : plan_.builds) {
    if (progress_.Shown()) {
      const FolderTotals totals = CountFolder(build.folder);
      progress_.StartPhase("reading " + build.versionText, totals.files, totals.bytes);
    }
    trees->push_back(ScanGameFolder(build.folder, plan_.codePage, [this](uint64_t bytes) {
      progress_.AddBytes(bytes);
      progress_.FileDone();
    }));
    progress_.EndPhase();
    if (!trees->back().error.empty()) {
      result_.refused = true;
      return Fail(trees->back().error);
    }
  }
  return true;
}

bool Writer::PrepareOutput() {
  if (!plan_.signKey.empty()) {
    std::string error;
    if (!LoadSigningKey(plan_.signKey, &signKey_, &error)) {
      result_.refused = true;
      return Fail(error);
    }
  }
  std::error_code ec;
  fs::create_directories(out_ / "maindata", ec);
  if (ec) return Fail("cannot create \"" + (out_ / "maindata").string() + "\": " + ec.message());
  return true;
}

bool Writer::WritePatches(const std::vector<GameTree>& trees, ServerVersionContent* content) {
  const GameBuild& oldest = plan_.builds.front();
  content->curVer = plan_.builds.back().versionText;

  // The base patch: the whole oldest build, for fresh installations.
  StepContent base;
  base.files = trees.front().files;
  const std::string baseName = BasePatchName(plan_.productName, oldest.version, ".zip");
  if (!WriteZip(baseName, base)) return false;
  content->firstPatch = baseName;
  content->firstPatchCrc32 = result_.archives.back().crc32;
  content->firstPatchVer = oldest.versionText;
  if (!Digest(baseName, &content->firstPatchSha256, &content->firstPatchSize)) return false;

  for (std::size_t i = 1; i < plan_.builds.size(); ++i) {
    const GameBuild& from = plan_.builds[i - 1];
    const GameBuild& to = plan_.builds[i];
    const bool sevenZip = to.format == PatchFormat::kSevenZip;
    const std::string name = StepPatchName(plan_.productName, from.version, to.version, sevenZip ? ".7z" : ".zip");
    CVersion readFrom, readTo;
    VersionsOfPatchName(name, &readFrom, &readTo);
    if (readFrom.Format() != from.versionText || readTo.Format() != to.versionText) {
      return Fail("the patch name \"" + name + "\" would not be read back as " + from.versionText + " to " +
                  to.versionText);
    }
    StepContent step;
    step.files = ChangedFiles(trees[i - 1].files, trees[i].files);
    step.deletionListName = DeletionListName(from.version, to.version);
    step.deletionList = DeletionListBytes(RemovedPaths(trees[i - 1].files, trees[i].files));
    if (!(sevenZip ? WriteSevenZip(name, step) : WriteZip(name, step))) return false;
    content->updates.push_back({name, "patch", result_.archives.back().crc32, "", ""});
    if (!Digest(name, &content->updates.back().sha256, &content->updates.back().size)) return false;
    // Unsigned too: engines compare it with what the chunked path would
    // fetch (engines that predate that read it only from a signed release).
    if (content->updates.back().size.empty()) {
      std::error_code sizeError;
      content->updates.back().size = std::to_string(fs::file_size(out_ / name, sizeError));
      if (sizeError) content->updates.back().size.clear();
    }
  }
  return true;
}

// Single files for the resource update, and the checksum list they answer to.
bool Writer::WriteMaindata(const GameTree& newest, ServerVersionContent* content) {
  const FolderTotals newestTotals = TotalsOf(newest.files);
  progress_.StartPhase("maindata", newestTotals.files, newestTotals.bytes);
  for (const GameFile& file : newest.files) {
    std::error_code ec;
    if (!fs::copy_file(Utf8Path(file.sourcePath), out_ / "maindata" / file.key, fs::copy_options::overwrite_existing,
                       ec)) {
      return Fail("cannot copy \"" + file.sourcePath + "\": " + ec.message());
    }
    progress_.AddBytes(file.size);
    progress_.FileDone();
    if (file.topLevel) content->programFiles.push_back(AsciiLower(file.playerPath));
    ++result_.resourceFiles;
  }
  progress_.EndPhase();
  if (!WriteFileBytes(out_ / "md5filesdata.dat", ChecksumListBytes(newest.files))) {
    return Fail("cannot write \"md5filesdata.dat\"");
  }
  return Digest("md5filesdata.dat", &content->checksumListSha256, &content->checksumListSize);
}

bool Writer::WriteChunked(const std::vector<GameTree>& trees, ServerVersionContent* content) {
  if (!plan_.chunked) return true;
  result_.chunked = WriteChunkedRelease(plan_, trees, progress_);
  if (!result_.chunked.ok) return Fail(result_.chunked.error);
  for (const ChunkedManifest& manifest : result_.chunked.manifests) {
    content->chunkManifests.push_back({manifest.version, manifest.name, manifest.sha256, manifest.size});
  }
  for (const ChunkedManifest& root : result_.chunked.pageRoots) {
    content->chunkPageRoots.push_back({root.version, root.name, root.sha256, root.size});
  }
  return true;
}

// The server version archive, holding the enciphered "serverver.dat".
bool Writer::WriteServerArchive(const ServerVersionContent& content) {
  {
    StagingFolder staging;
    staging.path = out_ / ".staging-serverver";
    std::error_code ec;
    fs::create_directories(staging.path, ec);
    const std::string script = (staging.path / "serverver.dat").string();
    std::string error;
    if (!WriteServerVersionScript(content, script, &error)) return Fail(error);
    // The signature is over the exact bytes of the enciphered script.
    const fs::path signature = staging.path / release_signature::kSignatureFile;
    if (signKey_ && !SignScript(script, signature)) return false;
    ZipWriter zip;
    bool ok = zip.Open((out_ / plan_.serverArchive).u8string()) && zip.AddFile("serverver.dat", script);
    if (signKey_) ok = ok && zip.AddFile(release_signature::kSignatureFile, signature.string());
    if (!zip.Close() || !ok) return Fail(zip.Error());
  }
  return Record(plan_.serverArchive);
}

}  // namespace

ReleaseResult WriteRelease(const ReleasePlan& plan, BuildProgress& progress) { return Writer(plan, progress).Run(); }

ReleaseResult WriteRelease(const ReleasePlan& plan) {
  std::ostringstream unused;
  BuildProgress silent(unused, ProgressStyle::kNone);
  return WriteRelease(plan, silent);
}
