/*
 * Builds the names of a release's patches and deletion lists from versions, reads the versions
 * back out of a patch name, and vets the product and file names that go into them.
 */
#include "tools/release-builder/patch_names.h"

#include <vector>

// "firstpatch" in the name is how the engine's transfer statistics tell the
// base patch apart (its transfer posts what waits instead of a record).
std::string BasePatchName(const std::string& product, const CVersion& to, const char* extension) {
  return product + "-0.0.0.0-to-" + to.Format() + "-firstpatch" + extension;
}

std::string StepPatchName(const std::string& product, const CVersion& from, const CVersion& to, const char* extension) {
  return product + "-" + from.Format() + "-to-" + to.Format() + "-patch" + extension;
}

std::string DeletionListName(const CVersion& from, const CVersion& to) {
  return "DelFiles_" + from.Format() + "_" + to.Format() + ".dat";
}

void VersionsOfPatchName(const std::string& name, CVersion* from, CVersion* to) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  for (;;) {
    const auto dash = name.find('-', start);
    pieces.push_back(name.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  *from = CVersion();
  *to = CVersion();
  // The size tests demand a dash after each version as well: a name cut off right after the to
  // version leaves that version 0.0.0.0.
  if (pieces.size() > 2) from->Parse(pieces[1].c_str());
  if (pieces.size() > 4) to->Parse(pieces[3].c_str());
}

bool IsValidProductName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos;
}
