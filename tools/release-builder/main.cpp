// release-builder: writes the folder an update server serves, from game build
// folders and their versions. See README.md.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/release-builder/release_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunReleaseBuilder(args, std::cout, std::cerr, ProgressStyleOf(stderr));
}
