#pragma once
// Deletion lists: files "DelFiles*.dat" that a patch archive brings into the
// game folder, each a sequence of 256-byte records naming a game file to
// remove. Applied after every extracted archive, then deleted; their records
// are kept (kKeptDeletionRecords) for the check of every game file.
#include <string>
#include <unordered_set>

// The records of every deletion list applied so far, in the lists' own
// record form, appended as each list is applied. An engine's own file name:
// no release writes or deletes it.
inline constexpr char kKeptDeletionRecords[] = "md5filesdatadeleted.dat";

// Takes the lists in descending byte order of their names; for each record
// deletes the named file and its stored copy "maindata/" + MD5 of the name,
// then deletes the list. Records naming anything outside the game folder are
// skipped. Missing files are not errors. The records applied are appended
// to kKeptDeletionRecords.
void ApplyDeletionLists();

// The check of every game file: removes again what the kept records name
// (the file and its stored copy, as above) unless the newest checksum list
// lists it again (listedKeys: the keys of its records, a later version may
// bring a removed file back). Returns the count of files removed.
int ReapplyKeptDeletions(const std::unordered_set<std::string>& listedKeys);
