/*
 * Checks that a fetched manifest, flat or a page root, describes the expected version and
 * summarizes it. A flat manifest is streamed to its end through the manifest reader, counting
 * files, bytes and chunks. A page root is read whole and parsed, and gives only its file count. On
 * failure the error text is set and the summary is left untouched.
 */
#include "chunked/manifest_check.h"

#include <cstdio>

#include "chunked/file_source.h"
#include "chunks/manifest_format.h"

namespace {

bool DescribesVersion(const std::string& described, const CVersion& version, std::string* error) {
  const CVersion read(described.c_str());
  // Equal by comparison is not enough: the text must also be exactly how the version formats, so
  // another spelling of the same version is refused.
  if (CVersion::IsLess(read, version) || CVersion::IsLess(version, read) || read.Format() != described) {
    *error = "it describes version " + described + ", not " + version.Format();
    return false;
  }
  return true;
}

}  // namespace

bool ReadPageRootFile(const std::string& path, chunks::PageRoot* root, std::string* error) {
  const OwnedFile file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = "cannot open " + path;
    return false;
  }
  // One byte past kMaxRootBytes, so a longer file reaches the parser with more than the limit
  // instead of being cut to exactly it.
  std::string bytes(chunks::kMaxRootBytes + 1, '\0');
  bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file.get()));
  return chunks::ParsePageRoot(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), root, error);
}

bool CheckPageRootFile(const std::string& path, const CVersion& version, ManifestSummary* summary, std::string* error) {
  chunks::PageRoot root;
  if (!ReadPageRootFile(path, &root, error) || !DescribesVersion(root.version, version, error)) return false;
  *summary = ManifestSummary();
  summary->files = root.fileCount;
  return true;
}

bool CheckManifestFile(const std::string& path, const CVersion& version, ManifestSummary* summary, std::string* error) {
  // The narrow name, as the download task wrote it.
  const OwnedFile file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = "cannot open " + path;
    return false;
  }
  FileSource source(file.get());
  chunks::ManifestReader reader(source);
  chunks::ManifestHeader header;
  if (!reader.ReadHeader(&header)) {
    *error = reader.Error();
    return false;
  }
  if (!DescribesVersion(header.version, version, error)) return false;
  ManifestSummary counted;
  chunks::ManifestFile entry;
  while (reader.NextFile(&entry)) {
    ++counted.files;
    counted.bytes += entry.size;
    chunks::ChunkRef chunk;
    while (reader.NextChunk(&chunk)) ++counted.chunks;
    // A file whose chunks ended in an error stops the walk; the check below then reports that
    // error.
    if (!reader.Error().empty()) break;
  }
  if (!reader.Error().empty() || !reader.Finish()) {
    *error = reader.Error();
    return false;
  }
  *summary = counted;
  return true;
}
