// engine-host: runs the update engine without the launcher (see host_run.h).
#include <cstdio>
#include <string>
#include <vector>

#include "module/engine_module.h"
#include "tools/engine-host/host_options.h"
#include "tools/engine-host/host_run.h"

int main(int argc, char** argv) {
  const HostOptions options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.valid) {
    std::fprintf(stderr, "%s\n%s", options.error.c_str(), kHostUsage);
    return kHostLoadFailed;
  }
  int code = kHostLoadFailed;
  {
    EngineModule engine(EnginePathBesideProgram());
    if (!engine.Loaded()) {
      std::fprintf(stderr, "cannot load the engine %s\n", engine.Path().c_str());
      return kHostLoadFailed;
    }
    code = RunHost(engine, options);
  }  // the library is freed here, after GameStop
  return code;
}
