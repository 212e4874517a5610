#pragma once
// What earlier runs left in "update\" that this run will neither fetch nor
// extract: archives of versions already recorded (a run killed between
// recording an archive and deleting it), a base patch whose name was cleared
// before its archive went, partial ".tmp" files of patches the release no
// longer names (a changed base patch leaves GiBs). Removed at the start of a
// run, once the patch list is known and before anything is fetched.
#include <string>
#include <vector>

#include "release/patch_list.h"

// Whether the file `name` of "update\" is left over: an archive (".zip",
// ".7z"), a chunked update's manifest (".manifest") or a partial file
// (".tmp") that is none of `pending` (the names the
// patch list fetches into "update\") nor the partial file of one. Names are
// compared as Windows compares them, without regard to case. Files of other
// kinds are not the engine's leftovers and stay.
bool IsStaleUpdateFile(const std::string& name, const std::vector<std::string>& pending);

// Deletes every left-over file of "update\" (current folder) for this patch
// list.
void RemoveStaleUpdateFiles(const CPatchList& list);
