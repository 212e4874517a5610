#pragma once
// The server's checksum list "md5filesdata.dat" (and its copy
// "md5filesdatacmp.dat"): 76-byte records (release_records.h), a remainder is
// ignored. Portable.
#include <string>
#include <vector>

#include "release/release_records.h"

// Every record of the bytes.
std::vector<ChecksumRecord> ParseChecksumList(const std::string& bytes);

// True when the bytes are a checksum list: at least one whole record with a
// key of 32 lower-case hex digits, whatever follows the last whole record (an
// empty file is an empty list; records with other keys are refused one by one
// where the list is used). A page a network answers with instead of the file
// is not, nor are a few bytes that hold no whole record.
bool IsChecksumList(const std::string& bytes);
// The same for a file; false when it cannot be read.
bool IsChecksumListFile(const char* path);
