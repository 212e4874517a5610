/*
 * Reads the server's manifest whole into a set of SameNameKey keys, then lists each
 * installed-manifest path and then each moves-record path whose key that set lacks. Each key is
 * listed once, with the first path seen for it. *removed is cleared first and filled only after
 * both readers finished without error, so a refused manifest leaves it empty.
 */
#include "chunked/removed_files.h"

#include <unordered_set>

namespace {

// Puts which manifest failed before the reader's own reason, and returns false so a caller can
// return its result directly.
bool Refused(const chunks::ManifestReader& reader, const char* which, std::string* error) {
  *error = std::string(which) + " manifest: " + reader.Error();
  return false;
}

}  // namespace

bool ListRemovedFiles(chunks::ByteSource& installed, chunks::ByteSource& server, const FileLocation& fileLocation,
                      const MovesRecord& record, std::vector<std::string>* removed, std::string* error) {
  removed->clear();
  chunks::ManifestHeader header;
  chunks::ManifestFile file;
  // What the server's version keeps: a few dozen bytes per file.
  std::unordered_set<std::string> kept;
  chunks::ManifestReader next(server);
  if (!next.ReadHeader(&header)) return Refused(next, "server", error);
  while (next.NextFile(&file)) kept.insert(SameNameKey(fileLocation(file)));
  // NextFile stopping does not tell the end of the manifest from a fault: only an empty Error and
  // a successful Finish make the kept set whole.
  if (!next.Error().empty() || !next.Finish()) return Refused(next, "server", error);

  std::vector<std::string> gone;
  std::unordered_set<std::string> listed;  // each path once
  chunks::ManifestReader old(installed);
  if (!old.ReadHeader(&header)) return Refused(old, "installed", error);
  while (old.NextFile(&file)) {
    const std::string path = fileLocation(file);
    const std::string key = SameNameKey(path);
    // An entry whose location is empty is never listed.
    if (!path.empty() && kept.count(key) == 0 && listed.insert(key).second) gone.push_back(path);
  }
  if (!old.Error().empty() || !old.Finish()) return Refused(old, "installed", error);
  for (const MovedFile& moved : record.Files()) {
    const std::string key = SameNameKey(moved.localPath);
    if (kept.count(key) == 0 && listed.insert(key).second) gone.push_back(moved.localPath);
  }
  *removed = std::move(gone);
  return true;
}
