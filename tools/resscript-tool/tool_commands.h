#pragma once
// The resource-script tool for operators: prints, converts, compiles and
// validates resource scripts (for example "serverver.dat").
#include <ostream>
#include <string>
#include <vector>

// Runs one command line (without the program name); returns the exit code.
int RunResScriptTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
