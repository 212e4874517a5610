#pragma once
// The server's checksum list "md5filesdata.dat" (and its copy
// "md5filesdatacmp.dat"): 76-byte records (release_records.h), a remainder is
// ignored. Portable.
#include <string>
#include <vector>

#include "release_records.h"

// Every record of the bytes.
std::vector<ChecksumRecord> ParseChecksumList(const std::string& bytes);
