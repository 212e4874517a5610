#pragma once
// Test support of the release builder: scratch folders, small game builds in
// three versions, and an independent archive reader (the 7-Zip program).
#include <map>
#include <string>

#include "tools/release-builder/release_plan.h"
#include "tests/support/scratch_folder.h"

namespace reltest {

// Scratch folders and file helpers are the shared test support's.
using tessaria::test::ReadFile;
using tessaria::test::ScratchFolder;
using tessaria::test::WriteFile;
inline bool Exists(const std::string& path) { return tessaria::test::FileExists(path); }

using FileMap = std::map<std::string, std::string>;  // relative path -> content

// A game build folder with exactly these files.
void MakeGame(const std::string& folder, const FileMap& files);

// The three versions of the fixture game: v2 changes, adds and removes
// files of v1; v3 does the same to v2.
FileMap GameVersion(int n);
const char* VersionText(int n);  // 1.0.0.1, 1.0.0.2, 1.0.0.3

// A plan for the fixture game under `root`: games in root/v1..v3, release in
// root/release; the step to v3 is a 7z archive when a 7-Zip program is given.
ReleasePlan FixturePlan(const ScratchFolder& root, const std::string& sevenZip);

// The 7-Zip program this test program can start and wait for, or empty.
std::string SevenZipProgram();
// Extracts an archive with a reader independent of the writer (the 7-Zip
// program natively, the engine's zip reader on Windows); false on failure.
bool ExtractArchive(const std::string& sevenZip, const std::string& archive, const std::string& folder);
// Every file under a folder (relative path with "/" -> content).
FileMap ReadTree(const std::string& folder);

}  // namespace reltest
