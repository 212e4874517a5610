/*
 * Makes altered copies of a release consistent again. Archives are unpacked with the engine's own
 * zip and 7z readers into scratch folders, edited as name/bytes entries, and packed again with the
 * release builder's writers. Each rewrite of a patch or manifest is followed by an edit of
 * "serverver.dat" inside serverBQ.zip, which records the new CRC-32, or the SHA-256 and size, so
 * the version script agrees with the files it names. Failures are gtest assertions, so callers
 * wrap these functions in ASSERT_NO_FATAL_FAILURE.
 */
#include "tools/release-builder/tests/e2e_release_edit.h"

#include <gtest/gtest.h>

#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/release_signing.h"
#include "tools/release-builder/release_writer.h"
#include "tools/release-builder/utf8_file.h"
#include "resscript/res_interfaces.h"
#include "resscript/res_ptr.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"
#include "tools/release-builder/zip_writer.h"

namespace e2e {

namespace {

constexpr char kServerArchive[] = "serverBQ.zip";
constexpr char kVersionScript[] = "serverver.dat";

// Picks the 7z or the zip path by extension; a text shorter than the suffix never matches.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Extracts an archive into a folder with the engine's readers, which write
// below the current folder.
bool ExtractInto(const fs::path& archive, const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  // The process-wide current folder is switched because the readers write below it, and it is put
  // back whether extraction succeeded or not.
  fs::current_path(folder);
  bool ok;
  if (EndsWith(archive.string(), ".7z")) {
    // The 7z reader takes the path in its constructor, so only ExtractAll's result decides
    // success.
    C7ZipFile reader(archive.string().c_str());
    ok = reader.ExtractAll(nullptr);
  } else {
    CZipFile reader;
    ok = reader.Open(archive.string().c_str()) && reader.ExtractAll(nullptr);
  }
  fs::current_path(previous);
  return ok;
}

}  // namespace

fs::path CopyReleaseForCase(const std::string& label, const std::string& release) {
  // The server script links no case at the paths of altered copies, so what
  // is there is a copy of an earlier run of the same case.
  const fs::path target = WorkPath("www/" + label);
  std::error_code ec;
  // Removing with an error code lets a missing target pass silently; only the copy's outcome is
  // checked.
  fs::remove_all(target, ec);
  fs::copy(WorkPath(release), target, fs::copy_options::recursive, ec);
  // A non-fatal expectation, so the target path is still returned when the copy fails.
  EXPECT_FALSE(ec) << "cannot copy the release to " << target.string() << ": " << ec.message();
  return target;
}

void ReadPatchEntries(const fs::path& archive, ArchiveEntries* entries) {
  reltest::ScratchFolder scratch;
  ASSERT_TRUE(ExtractInto(archive, scratch.Path("content"))) << archive.string();
  entries->clear();
  for (const auto& [name, bytes] : reltest::ReadTree(scratch.Path("content"))) entries->emplace_back(name, bytes);
}

void RewritePatch(const fs::path& release, const std::string& name, const std::function<void(ArchiveEntries&)>& edit) {
  const fs::path archive = release / name;
  ArchiveEntries entries;
  ASSERT_NO_FATAL_FAILURE(ReadPatchEntries(archive, &entries));
  edit(entries);
  // The old archive goes first so that the writer starts from nothing rather than adding to it.
  fs::remove(archive);
  if (EndsWith(name, ".7z")) {
    std::string error;
    ASSERT_TRUE(WriteStoredSevenZip(archive.string(), entries, &error)) << error;
  } else {
    ZipWriter zip;
    bool ok = zip.Open(archive.string());
    // Once one entry fails, no further entries are added, but Close still runs; a failure at
    // either stage is reported with the writer's error.
    for (const auto& [entry, bytes] : entries) ok = ok && zip.AddBytes(entry, bytes);
    ASSERT_TRUE(zip.Close() && ok) << zip.Error();
  }
  // The CRC is taken from the archive just written, so it must come after Close.
  ASSERT_NO_FATAL_FAILURE(ListPatchCrc(release, name));
}

void ReplacePatch(const fs::path& release, const std::string& name, const fs::path& replacement) {
  const fs::path archive = release / name;
  fs::remove(archive);
  std::error_code ec;
  ASSERT_TRUE(fs::copy_file(replacement, archive, ec)) << replacement << ": " << ec.message();
  ASSERT_NO_FATAL_FAILURE(ListPatchCrc(release, name));
}

void ListPatchCrc(const fs::path& release, const std::string& name) {
  const fs::path archive = release / name;
  // The CRC is stored in decimal: a value of 3735928559 is written as the string "3735928559".
  unsigned long crc = 0;
  ASSERT_TRUE(Crc32OfFile(archive.string(), &crc));
  bool listed = false;
  ASSERT_NO_FATAL_FAILURE(EditVersionScript(release, [&](IResObject* root) {
    const char* basePatch = root->GetString("FIRST_PATCH_BQ");
    // A name can match the base patch and several Update entries at once, and each match is
    // updated. The script is saved even when nothing matched, before `listed` is checked.
    if (basePatch && name == basePatch) {
      root->SetString("FIRST_PATCH_BQ_CRC32", std::to_string(crc).c_str());
      listed = true;
    }
    IResObject* updates = root->FindChild("Update");
    for (int i = 0; updates && i < updates->GetChildCount(); ++i) {
      IResObject* file = updates->GetChild(i);
      const char* src = file->GetString("SRC");
      if (src && name == src) {
        file->SetString("CRC32", std::to_string(crc).c_str());
        listed = true;
      }
    }
  }));
  ASSERT_TRUE(listed) << name << " is not a patch of the version script";
}

namespace {

// Loads "serverver.dat" out of the release's server version archive, hands its
// root to `use`, and with `save` writes it back (enciphered) into the archive.
void UseVersionScript(const fs::path& release, const std::function<void(IResObject* root)>& use, bool save) {
  reltest::ScratchFolder scratch;
  const fs::path folder = scratch.Path("serverver");
  ASSERT_TRUE(ExtractInto(release / kServerArchive, folder));
  const std::string script = (folder / kVersionScript).string();
  {
    ResPtr<IResMgr> manager(libCreateResMgr());
    ASSERT_NE(manager.get(), nullptr);
    ResPtr<IResScript> loaded(manager->LoadScriptFile(script.c_str(), 0, 1));
    IResObject* root = loaded ? loaded->GetRoot() : nullptr;
    ASSERT_NE(root, nullptr) << "cannot read " << script;
    use(root);
    // Without `save`, the archive is left as it was.
    if (!save) return;
    ASSERT_TRUE(loaded->SaveText(script.c_str(), 1));
  }
  ArchiveEntries entries;
  // The whole extracted folder is packed again, so entries other than the script, such as a
  // signature, keep their bytes.
  for (const auto& [name, bytes] : reltest::ReadTree(folder.string())) entries.emplace_back(name, bytes);
  ASSERT_NO_FATAL_FAILURE(WriteServerArchive(release, entries));
}

}  // namespace

void ReadServerArchive(const fs::path& release, ArchiveEntries* entries) {
  ASSERT_NO_FATAL_FAILURE(ReadPatchEntries(release / kServerArchive, entries));
}

void WriteServerArchive(const fs::path& release, const ArchiveEntries& entries) {
  const fs::path archive = release / kServerArchive;
  // The archive is always rebuilt from `entries` alone; anything not passed in is dropped.
  fs::remove(archive);
  ZipWriter zip;
  bool ok = zip.Open(archive.string());
  for (const auto& [name, bytes] : entries) ok = ok && zip.AddBytes(name, bytes);
  ASSERT_TRUE(zip.Close() && ok) << zip.Error();
}

void EditVersionScript(const fs::path& release, const std::function<void(IResObject* root)>& edit) {
  UseVersionScript(release, edit, true);
}

void ReadVersionScript(const fs::path& release, const std::function<void(IResObject* root)>& read) {
  UseVersionScript(release, read, false);
}

void RewriteManifest(const fs::path& release, const std::string& src,
                     const std::function<void(std::vector<ManifestEntry>&)>& edit) {
  const fs::path path = release / Utf8Path(src);
  const std::string bytes = reltest::ReadFile(path.string());
  chunks::MemorySource source(bytes.data(), bytes.size());
  chunks::ManifestReader reader(source);
  chunks::ManifestHeader header;
  ASSERT_TRUE(reader.ReadHeader(&header)) << reader.Error();
  std::vector<ManifestEntry> entries;
  ManifestEntry entry;
  // Each file record is followed by its chunk records until NextChunk stops. `entry` is reused, so
  // its chunk list is cleared for each file.
  while (reader.NextFile(&entry.file)) {
    entry.chunks.clear();
    chunks::ChunkRef chunk;
    while (reader.NextChunk(&chunk)) entry.chunks.push_back(chunk);
    entries.push_back(entry);
  }
  // The read fails if it stopped on an error rather than at the manifest's end.
  ASSERT_TRUE(reader.Error().empty() && reader.Finish()) << reader.Error();
  edit(entries);

  std::string written;
  // The count is recomputed because `edit` may drop or add files: if 3 are read and 1 is removed,
  // the header says 2.
  header.fileCount = static_cast<std::uint32_t>(entries.size());
  chunks::AppendManifestHeader(header, &written);
  for (const ManifestEntry& file : entries) {
    chunks::AppendManifestFile(file.file, &written);
    for (const chunks::ChunkRef& chunk : file.chunks) chunks::AppendChunkRef(chunk, &written);
  }
  chunks::AppendManifestEnd(&written);
  reltest::WriteFile(path.string(), written);
  std::string sha256;
  ASSERT_TRUE(Sha256OfFile(path.string(), &sha256));
  int listed = 0;
  EditVersionScript(release, [&](IResObject* root) {
    IResObject* manifests = root->FindChild("Chunks");
    for (int i = 0; manifests && i < manifests->GetChildCount(); ++i) {
      IResObject* file = manifests->GetChild(i);
      const char* named = file->GetString("SRC");
      if (!named || src != named) continue;
      file->SetString("SHA256", sha256.c_str());
      // SIZE is the length of the bytes just written, which is the new file's size.
      file->SetString("SIZE", std::to_string(written.size()).c_str());
      ++listed;
    }
  });
  // Exactly one Chunks entry must name `src`. Zero or two fail, though the edited script has
  // already been saved.
  ASSERT_EQ(listed, 1) << src << " is not listed once in the version script";
}

}  // namespace e2e
