/*
 * Parses the engine host's arguments into HostOptions from left to right. A flag that takes a
 * value consumes the next argument. An error does not stop the parse: valid becomes false and
 * error keeps the message of the last bad argument.
 */
#include "tools/engine-host/host_options.h"

#include <cstdlib>

const char kHostUsage[] =
    "usage: engine-host [--data TEXT] [--regamestart TEXT]... [--time-limit MS] [--timestamps]\n"
    "                   [--stop-when-exists PATH] [--repair] [--stall-limit MS]\n"
    "Runs start.tsa (beside this program) on the current folder as the launcher would,\n"
    "printing every change of the progress text and fraction (with --timestamps each\n"
    "line begins with the milliseconds since GameStart was called). Exit code 0 when the\n"
    "engine hides the host window (the game was started), 2 at the time limit,\n"
    "3 when the engine asks the host to quit, 1 when the engine cannot be loaded.\n"
    "--stop-when-exists stops the engine (as a player closing the launcher) as soon as\n"
    "PATH exists, with exit code 4.\n"
    "--repair asks the engine to check every game file against the server's checksum\n"
    "list (CHECK_GAME_FILES=1 in gameconfig.ini) and to fetch or remove what differs.\n"
    "--stall-limit ends the host with exit code 5 when the engine shows no new text or\n"
    "fraction and writes nothing to update\\ or Launch.log for longer than MS while it\n"
    "has neither finished nor stopped, naming the state it stalled in.\n";

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
  HostOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A value flag given as the last argument falls through to the unknown-argument branch.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--data" && hasValue) {
      // A repeated --data or --stop-when-exists keeps the last value, while each --regamestart is
      // appended in order.
      options.data = args[++i];
    } else if (arg == "--regamestart" && hasValue) {
      options.reGameStart.push_back(args[++i]);
    } else if (arg == "--stop-when-exists" && hasValue) {
      options.stopWhenExists = args[++i];
    } else if (arg == "--repair") {
      options.repair = true;
    } else if (arg == "--timestamps") {
      options.timestamps = true;
    } else if (arg == "--stall-limit" && hasValue) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(args[++i].c_str(), &end, 10);
      // Trailing characters such as "500ms" make the value invalid.
      if (!end || *end != '\0') {
        options.valid = false;
        options.error = "--stall-limit needs a number of milliseconds (0: no limit)";
      }
      // The parsed number is stored even when it was rejected; valid tells the caller not to run.
      options.stallLimitMs = static_cast<unsigned>(value);
    } else if (arg == "--time-limit" && hasValue) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(args[++i].c_str(), &end, 10);
      // Unlike --stall-limit, where 0 means no limit, a time limit of 0 is rejected.
      if (!end || *end != '\0' || value == 0) {
        options.valid = false;
        options.error = "--time-limit needs a positive number of milliseconds";
      }
      options.timeLimitMs = static_cast<unsigned>(value);
    } else {
      options.valid = false;
      options.error = "unknown or incomplete argument: " + arg;
    }
  }
  return options;
}
