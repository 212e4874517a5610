// resscript-tool: see tool_commands.h.
#include <iostream>
#include <string>
#include <vector>

#include "resscript/res_debug_output.h"
#include "tools/resscript-tool/tool_commands.h"

int main(int argc, char** argv) {
  SetResDebugSink([](const char*) {});  // the tool reports errors itself
  return RunResScriptTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
