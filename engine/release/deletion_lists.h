#pragma once
// Deletion lists: files "DelFiles*.dat" that a patch archive brings into the
// game folder, each a sequence of 256-byte records naming a game file to
// remove. Applied after every extracted archive, then deleted.

// Takes the lists in descending byte order of their names; for each record
// deletes the named file and its stored copy "maindata/" + MD5 of the name,
// then deletes the list. Records naming anything outside the game folder are
// skipped. Missing files are not errors.
void ApplyDeletionLists();
