/*
 * Returns true and writes one Launch.log line when NamesEngineOwnFile accepts the entry name. The
 * shown name appears only in the log line.
 */
#include "archive/engine_file_skip.h"

#include "archive/own_file_alias.h"
#include "config/launch_log.h"

namespace archive {

bool SkipsEngineOwnFile(const std::wstring& name, const std::string& shownName) {
  if (!NamesEngineOwnFile(name)) return false;
  WriteLaunchLog(("skipped " + shownName + ": the engine's own file is never taken from a release").c_str());
  return true;
}

}  // namespace archive
