#include "chunked/manifest_check.h"

#include <cstdio>

#include "chunked/file_source.h"
#include "chunks/manifest_format.h"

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
  const CVersion described(header.version.c_str());
  if (CVersion::IsLess(described, version) || CVersion::IsLess(version, described) ||
      described.Format() != header.version) {
    *error = "it describes version " + header.version + ", not " + version.Format();
    return false;
  }
  ManifestSummary counted;
  chunks::ManifestFile entry;
  while (reader.NextFile(&entry)) {
    ++counted.files;
    counted.bytes += entry.size;
    chunks::ChunkRef chunk;
    while (reader.NextChunk(&chunk)) ++counted.chunks;
    if (!reader.Error().empty()) break;
  }
  if (!reader.Error().empty() || !reader.Finish()) {
    *error = reader.Error();
    return false;
  }
  *summary = counted;
  return true;
}
