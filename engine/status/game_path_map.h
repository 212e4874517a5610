#pragma once
// The game folder's path map of the resource update: the checksum-list key
// (the MD5 of the name) of each file that lives by its own name rather than
// under "maindata/": the top folder's program and data files, the client's
// known files and the release's program files.
#include <string>
#include <unordered_map>
#include <vector>

// key -> name. Reads the names of the current folder's top files.
std::unordered_map<std::string, std::string> BuildGamePathMap(const std::vector<std::string>& programFiles);
