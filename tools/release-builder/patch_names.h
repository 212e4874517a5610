#pragma once
// Names of the files of a release. A patch name carries the versions it
// bridges between its dashes: name-FROM-to-TO-rest, which is how the engine
// reads them back.
#include <string>

#include "release/version.h"

std::string BasePatchName(const std::string& product, const CVersion& to, const char* extension);
std::string StepPatchName(const std::string& product, const CVersion& from, const CVersion& to, const char* extension);
std::string DeletionListName(const CVersion& from, const CVersion& to);

// The engine's reading of a patch name: the text between the first and the
// second "-" is the from version, between the third and the fourth the to
// version; a missing piece leaves 0.0.0.0.
void VersionsOfPatchName(const std::string& name, CVersion* from, CVersion* to);

// Product names may hold letters, digits and "_" only, so they never add a
// dash, a dot or a path separator to a patch name.
bool IsValidProductName(const std::string& name);

// A file name of the release's top folder: no path separator, not empty,
// not "." or "..".
bool IsPlainFileName(const std::string& name);
