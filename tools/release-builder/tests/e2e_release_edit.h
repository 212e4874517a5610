#pragma once
// Altered copies of a release for the end-to-end cases that serve something
// the release builder would never write: the copy is made under the case's
// own www path, one archive or the version script changed, and everything
// that refers to the changed file (the CRC-32 in "serverver.dat", the server
// version archive holding it) made consistent again, so the engine takes the
// altered release as genuine. Fail the current test on error (use
// ASSERT_NO_FATAL_FAILURE).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chunks/manifest_format.h"
#include "tools/release-builder/tests/e2e_seven_zip_writer.h"

class IResObject;

namespace e2e {

namespace fs = std::filesystem;

// <work>/www/<label>: a fresh copy of <work>/<release> (a link of an earlier
// run at that path is replaced).
fs::path CopyReleaseForCase(const std::string& label, const std::string& release = "release");

// The entries of a patch archive (zip or 7z by its extension), read with the
// engine's own readers, sorted by name.
void ReadPatchEntries(const fs::path& archive, ArchiveEntries* entries);

// Rewrites the patch archive `name` of the release folder with the entries
// `edit` leaves (a zip through the release builder's writer, a 7z stored),
// and lists its new CRC-32 in the version script.
void RewritePatch(const fs::path& release, const std::string& name, const std::function<void(ArchiveEntries&)>& edit);

// Puts another archive in the place of the patch `name` of the release
// folder, and lists its CRC-32 in the version script.
void ReplacePatch(const fs::path& release, const std::string& name, const fs::path& replacement);
// Lists the CRC-32 of the patch `name` (a step or the base patch) as it now
// is in the version script.
void ListPatchCrc(const fs::path& release, const std::string& name);

// Changes the version script of the release folder in place: `edit` gets its
// root object; the enciphered script is then written back into the server
// version archive, beside what else it holds (a signature stays as it was).
void EditVersionScript(const fs::path& release, const std::function<void(IResObject* root)>& edit);
// The entries of the release's server version archive ("serverver.dat",
// and "serverver.sig" when signed), and the archive written anew from entries.
void ReadServerArchive(const fs::path& release, ArchiveEntries* entries);
void WriteServerArchive(const fs::path& release, const ArchiveEntries& entries);

// A manifest of a chunked release read into memory: each file with its
// chunk records, in the manifest's order.
struct ManifestEntry {
  chunks::ManifestFile file;
  std::vector<chunks::ChunkRef> chunks;
};
// Rewrites the manifest <release>/<src> (in the plain form) with what `edit`
// leaves of its files, and lists its new SHA-256 and size in the version
// script, so that a release without a key takes it as genuine.
void RewriteManifest(const fs::path& release, const std::string& src,
                     const std::function<void(std::vector<ManifestEntry>&)>& edit);

// Reads the version script of the release folder (to check an edit).
void ReadVersionScript(const fs::path& release, const std::function<void(IResObject* root)>& read);

}  // namespace e2e
