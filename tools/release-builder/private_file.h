#pragma once
// A new file for a secret (the release signing key): created only when it
// does not exist yet, readable and writable by its owner alone where the
// system has such permissions (POSIX mode 0600; on Windows the file takes
// the folder's access rules, so keep the key in a folder of your own).
#include <cstdio>
#include <string>

// The file opened for binary writing; null when it exists or cannot be made.
std::FILE* CreatePrivateFile(const std::string& utf8Path);
