#include "testenv/game-standin/standin_options.h"

#include <cstdlib>

namespace standin {

std::string ArgumentsOf(const std::string& commandLine) {
  size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    // With no closing quote the whole line counts as the program name, so "\"unterminated" yields
    // no arguments.
    i = close == std::string::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  return commandLine.substr(i);
}

unsigned LifetimeFrom(const char* text) {
  if (!text || !*text) return kDefaultLifetimeMs;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  // Rejects trailing text ("12x" stops at 'x'), zero, and anything over 3600000 ms (one hour).
  if (*end != '\0' || value == 0 || value > 3600000UL) return kDefaultLifetimeMs;
  return static_cast<unsigned>(value);
}

}  // namespace standin
