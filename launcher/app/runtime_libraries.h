#pragma once
// The run-time libraries the game client needs beside it: each one the
// system cannot find is copied from the launcher's folders of spare copies
// ("d3dlib" for Direct3D's helper, "mslib" for the C/C++ run-times) into the
// current folder, overwriting.
#include <string>
#include <vector>

struct RuntimeLibrary {
  const wchar_t* name;
  const wchar_t* spareFolder;
};

// The five libraries, in the order they are checked.
const std::vector<RuntimeLibrary>& GameRuntimeLibraries();

// Whether the library can be found where the system would look for it (the
// current folder included). Nothing is loaded into this process.
bool RuntimeLibraryPresent(const wchar_t* name);

// Copies every library of the list that cannot be found from its spare
// folder; copy failures are ignored. Answers the names that were copied.
std::vector<std::wstring> ProvideRuntimeLibraries(const std::vector<RuntimeLibrary>& libraries);
