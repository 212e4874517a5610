#pragma once
// What a completed chunked step deletes: the files of the installed version
// that the server's no longer has, and the files an interrupted step put in
// place (the moves record) that the server's version does not list. A list
// is given only when both manifests were read to their end: a manifest cut
// short or damaged part way names too few kept files, and deleting by it
// would remove files the new version keeps. Portable.
#include <string>
#include <vector>

#include "chunked/chunk_needs.h"
#include "chunked/moves_record.h"
#include "chunks/manifest_format.h"

// False with the reason, and nothing in *removed, unless both manifests were
// read to their end.
bool ListRemovedFiles(chunks::ByteSource& installed, chunks::ByteSource& server, const FileLocation& fileLocation,
                      const MovesRecord& record, std::vector<std::string>* removed, std::string* error);
