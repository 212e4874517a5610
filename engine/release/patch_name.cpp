#include "release/patch_name.h"

#include <vector>

PatchVersions ParsePatchVersions(const std::string& name) {
  std::vector<std::string> pieces;  // the texts between dashes, up to the fourth
  size_t start = 0;
  for (;;) {
    const size_t dash = name.find('-', start);
    pieces.push_back(name.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  // pieces[1] lies between the first and second dash only when both exist.
  PatchVersions versions;
  if (pieces.size() > 2) versions.from.Parse(pieces[1].c_str());
  if (pieces.size() > 4) versions.to.Parse(pieces[3].c_str());
  return versions;
}
