#pragma once
// Runs a program with an argument list (no shell, so names in the arguments
// are never interpreted) in a given folder and waits for it.
#include <string>
#include <vector>

// Returns the exit code, or -1 when the program could not be started.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder);

// The first of `names` found as an executable file on PATH, or empty.
std::string FindOnPath(const std::vector<std::string>& names);
