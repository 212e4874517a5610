#pragma once
// A minimal 7z writer for test archives: one folder with the Copy method (no
// compression), every entry a file with content, names and CRC-32s in a
// plain (not encoded) header. It writes whatever names it is given - which
// is the point: the release builder refuses names a test needs to serve.
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;  // name ("/" separators), bytes

// False (with a message) when an entry is empty or has a non-ASCII name, or
// the file cannot be written.
bool WriteStoredSevenZip(const std::string& path, const ArchiveEntries& entries, std::string* error);

}  // namespace e2e
