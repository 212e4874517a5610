/*
 * Writes the chunked form of a release. For each build, in plan order, every file is cut into
 * chunks that go to one shared chunk store, and a manifest lists the files and their chunk
 * records. ManifestBuilder::Version runs one version: the records go first to a ".part" file,
 * because the pack table in the manifest's header is known only once the store ends the version;
 * then the header, that body and the end are joined into the manifest. With paged manifests on, a
 * page writer is fed the same chunks and writes a root file. The first error is kept in the result
 * and stops the run.
 */
#include "tools/release-builder/chunked_release.h"

#include <filesystem>
#include <memory>

#include "chunks/file_chunker.h"
#include "chunks/manifest_format.h"
#include "chunks/pack_layout.h"
#include "chunks/page_tree.h"
#include "chunks/path_file.h"
#include "handles/file_handles.h"
#include "tools/release-builder/release_signing.h"
#include "tools/release-builder/utf8_file.h"

namespace fs = std::filesystem;

namespace {

// The manifest's records pass through this much memory at most before they
// go to the disk: the builder's memory does not grow with a file's size.
constexpr std::size_t kFlushBytes = 1 << 20;

class ManifestBuilder {
 public:
  ManifestBuilder(const ReleasePlan& plan, chunks::ChunkStore& store, ChunkedRelease& result, BuildProgress& progress)
      : plan_(plan),
        out_(fs::u8path(plan.outFolder)),
        store_(store),
        pages_(out_, plan.productName),
        result_(result),
        progress_(progress) {}

  bool Version(const GameBuild& build, const GameTree& tree);

 private:
  // Keeps only the first error, so a later, vaguer message from a caller cannot hide the cause; it
  // always returns false so callers can return it directly.
  bool Fail(const std::string& message) {
    if (result_.error.empty()) result_.error = message;
    return false;
  }
  bool Flush(std::FILE* file, std::string* bytes);
  bool ChunkFile(const GameFile& file, std::FILE* body, std::string* records);
  bool WriteRoot(const GameBuild& build);
  bool Digested(const std::string& version, const std::string& name, std::vector<ChunkedManifest>* list);

  const ReleasePlan& plan_;
  // The version's chunk records in the compact form (chunks/manifest_format.h):
  // a manifest costs about 40 bytes per chunk instead of 64, which players
  // fetch with every update.
  chunks::CompactChunkWriter chunkWriter_;
  fs::path out_;
  chunks::ChunkStore& store_;
  // The paged form, written in the same pass (chunks/page_tree.h).
  chunks::PageStore pages_;
  std::unique_ptr<chunks::PagedVersionWriter> paged_;
  ChunkedRelease& result_;
  BuildProgress& progress_;
};

bool ManifestBuilder::Flush(std::FILE* file, std::string* bytes) {
  // Nothing to write counts as success; the buffer is cleared only after a full write, so callers
  // can keep reusing it.
  if (!bytes->empty() && std::fwrite(bytes->data(), 1, bytes->size(), file) != bytes->size()) {
    return Fail("cannot write a chunk manifest (is the disk full?)");
  }
  bytes->clear();
  return true;
}

bool ManifestBuilder::ChunkFile(const GameFile& file, std::FILE* body, std::string* records) {
  const chunks::ManifestFile record{file.playerPath, file.key, file.contentMd5, file.size};
  // The file's record goes before its chunk records, so a reader meets each file ahead of its
  // chunks.
  chunks::AppendManifestFile(record, records);
  if (paged_) paged_->BeginFile();
  const StdioFile source(OpenUtf8File(file.sourcePath, "rb"));
  if (!source) return Fail("cannot read \"" + file.sourcePath + "\"");
  const chunks::FileChunkingResult cut =
      chunks::ChunkStream(source.get(), [&](const unsigned char* data, std::size_t size, std::uint64_t offset) {
        chunks::ChunkRef ref;
        // Returning false from the callback stops the chunking and leaves cut.ok false.
        if (!store_.Add(data, size, &ref)) return false;
        ref.fileOffset = offset;
        chunkWriter_.Append(ref, records);
        if (paged_ && !paged_->AddChunk(ref)) return false;
        progress_.AddBytes(size);
        // Records are written out once they reach kFlushBytes, and a failed write also stops the
        // chunking.
        return records->size() < kFlushBytes || Flush(body, records);
      });
  if (!cut.ok) {
    // The most specific error wins: the store's, then the page writer's, then one already set by
    // Flush; a read error is reported only when none of these was set.
    if (!store_.Error().empty()) return Fail(store_.Error());
    if (paged_ && !paged_->Error().empty()) return Fail(paged_->Error());
    return result_.error.empty() ? Fail("cannot read \"" + file.sourcePath + "\"") : false;
  }
  // The manifest promises the scanned size and MD5 (the checksum list's):
  // a file that changed since the scan would break that promise.
  if (cut.size != file.size || cut.md5 != file.contentMd5) {
    return Fail("\"" + file.sourcePath + "\" changed while the release was being written");
  }
  // Without paged manifests the file is done here; otherwise EndFile must succeed, or its error
  // becomes the result.
  return !paged_ || paged_->EndFile(record) || Fail(paged_->Error());
}

bool ManifestBuilder::Digested(const std::string& version, const std::string& name,
                               std::vector<ChunkedManifest>* list) {
  const fs::path path = out_ / fs::u8path(name);
  std::error_code ec;
  ChunkedManifest entry;
  entry.version = version;
  entry.name = name;
  // The size is kept as decimal text; if it or the hash cannot be read, no entry is added and the
  // run fails.
  entry.size = std::to_string(fs::file_size(path, ec));
  if (ec || !Sha256OfFile(path.u8string(), &entry.sha256)) return Fail("cannot read back \"" + name + "\"");
  list->push_back(entry);
  return true;
}

bool ManifestBuilder::WriteRoot(const GameBuild& build) {
  std::string root;
  // Called only with paged_ set; Finish needs the version's packs, so it has to follow
  // store_.EndVersion.
  if (!paged_->Finish(build.versionText, store_.Packs(), &root)) return Fail(paged_->Error());
  const std::string name = chunks::PageRootName(plan_.productName, build.versionText);
  StdioFile file(chunks::OpenPathFile(out_ / fs::u8path(name), "wb"));
  if (!file || std::fwrite(root.data(), 1, root.size(), file.get()) != root.size() || !file.CloseChecked())
    return Fail("cannot write \"" + name + "\" (is the disk full?)");
  return Digested(build.versionText, name, &result_.pageRoots);
}

bool ManifestBuilder::Version(const GameBuild& build, const GameTree& tree) {
  const std::string name = chunks::ManifestName(plan_.productName, build.versionText);
  const fs::path path = out_ / fs::u8path(name);
  const fs::path bodyPath = out_ / fs::u8path(name + ".part");
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  store_.BeginVersion(build.versionText);
  pages_.BeginVersion(build.versionText);
  // A page writer is made afresh for each version and fed only that version's chunks.
  if (plan_.chunkedPages) paged_ = std::make_unique<chunks::PagedVersionWriter>(pages_);
  // The compact writer starts fresh for each version's manifest.
  chunkWriter_ = chunks::CompactChunkWriter();
  {
    // The file records first (the pack table before them is known only once
    // every chunk of the version is stored).
    StdioFile body(chunks::OpenPathFile(bodyPath, "wb"));
    if (!body) return Fail("cannot write \"" + name + ".part\"");
    std::string records;
    std::uint64_t bytes = 0;
    for (const GameFile& file : tree.files) bytes += file.size;
    // The phase's byte total is the scanned size of every file, which AddBytes reaches as the
    // chunks are stored.
    progress_.StartPhase("chunks of " + build.versionText, tree.files.size(), bytes);
    for (const GameFile& file : tree.files) {
      // A failure returns with the phase still open and the .part file left on disk.
      if (!ChunkFile(file, body.get(), &records)) return false;
      progress_.FileDone();
    }
    progress_.EndPhase();
    if (!Flush(body.get(), &records) || !body.CloseChecked()) return Fail("cannot write \"" + name + ".part\"");
  }
  // Only now are the version's packs known, and both the page root and the manifest header need
  // them.
  if (!store_.EndVersion()) return Fail(store_.Error());
  if (paged_ && !WriteRoot(build)) return false;
  {
    StdioFile manifest(chunks::OpenPathFile(path, "wb"));
    StdioFile body(chunks::OpenPathFile(bodyPath, "rb"));
    if (!manifest || !body) return Fail("cannot write \"" + name + "\"");
    std::string bytes;
    // The header carries the version text, its packs and the file count; the body is then copied
    // after it in 64 KiB blocks.
    chunks::AppendManifestHeader({build.versionText, store_.Packs(), static_cast<std::uint32_t>(tree.files.size())},
                                 &bytes, chunks::ManifestForm::kCompact);
    if (!Flush(manifest.get(), &bytes)) return false;
    std::vector<char> buffer(1 << 16);
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), body.get())) > 0) {
      if (std::fwrite(buffer.data(), 1, got, manifest.get()) != got) return Fail("cannot write \"" + name + "\"");
    }
    chunks::AppendManifestEnd(&bytes);
    // A read error on the body is checked only after the loop, since fread returning 0 ends the
    // loop both at the end of the file and on an error.
    if (std::ferror(body.get()) || !Flush(manifest.get(), &bytes) || !manifest.CloseChecked()) {
      return Fail("cannot write \"" + name + "\" (is the disk full?)");
    }
  }
  // The .part file is removed only after the manifest closed without error; a failure to remove it
  // is ignored.
  fs::remove(bodyPath, ec);
  return Digested(build.versionText, name, &result_.manifests);
}

}  // namespace

ChunkedRelease WriteChunkedRelease(const ReleasePlan& plan, const std::vector<GameTree>& trees,
                                   BuildProgress& progress) {
  ChunkedRelease result;
  chunks::ChunkStore store(fs::u8path(plan.outFolder), plan.productName);
  ManifestBuilder builder(plan, store, result, progress);
  // Versions run in plan order, and only as many as both builds and trees hold; the first one that
  // fails returns the result with ok false and its error.
  for (std::size_t i = 0; i < plan.builds.size() && i < trees.size(); ++i) {
    if (!builder.Version(plan.builds[i], trees[i])) return result;
  }
  // Packs and figures cover every version, because one store serves them all.
  result.packs = store.Packs();
  result.figures = store.Figures();
  result.ok = true;
  return result;
}
