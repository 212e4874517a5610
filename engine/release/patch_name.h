#pragma once
// The versions a patch archive bridges, read from its name: the name is cut
// at "-"; the text between the first and second "-" is the from version, the
// text between the third and fourth "-" the to version ("p-1.0.0.1-to-1.0.0.2-a.zip").
// A version whose dashes are missing stays 0.0.0.0. Portable.
#include <string>

#include "release/version.h"

struct PatchVersions {
  CVersion from;
  CVersion to;
};

PatchVersions ParsePatchVersions(const std::string& name);
