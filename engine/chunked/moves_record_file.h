#pragma once
// The moves record (moves_record.h) on the disk, in "update\": written
// before the first file of a step is moved into place, read by the next run,
// removed once the version the files belong to is recorded (the chunked
// update) or checked (the check of the game files).
#include <string>

#include "chunked/moves_record.h"

inline constexpr char kMovesRecordPath[] = "update\\moves.record";

enum class MovesRecordState {
  kNone,        // no record: no step was cut short
  kRead,        // the files a step cut short was moving
  kUnreadable,  // a record that names no file for certain: every file is in doubt
};

MovesRecordState ReadMovesRecord(MovesRecord* record);

// Puts `record` in the place of the one there: written whole into a
// temporary file beside it (every write checked, flushed to the disk), then
// renamed over it, so the record on the disk is always one whole record. On
// failure the one there stays and *why says what failed; *diskFull tells a
// full disk apart.
bool WriteMovesRecord(const MovesRecord& record, std::string* why, bool* diskFull);

// Adds `files` to the record on the disk (the repair of a file, which may run
// while a record of a step is there). A record that cannot be read is left as
// it is: it already puts every file in doubt.
bool AddToMovesRecord(const MovesRecord& files, std::string* why, bool* diskFull);

// Once the files it names are where their version says: deleted (a record
// that stays only costs a read of its files at the next run).
void RemoveMovesRecord();
