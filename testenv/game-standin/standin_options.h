#pragma once
#include <string>

namespace standin {

// The class name of the game client's top-level window, which the launcher
// watches for.
inline constexpr const wchar_t kWindowClass[] = L"RenderWindow_ClassName";

// File beside the executable that receives the arguments, byte for byte.
inline constexpr const char kCommandLineFile[] = "voxapc.cmdline";
// File beside the executable whose appearance makes the stand-in close.
inline constexpr const char kQuitSignalFile[] = "voxapc.quit";
// Environment variable with the lifetime in milliseconds.
inline constexpr const char kLifetimeVariable[] = "TESSARIA_VOXAPC_LIFETIME_MS";
inline constexpr unsigned kDefaultLifetimeMs = 3000;
// Environment variable that, set to "none", makes the stand-in live its
// lifetime without a window (a game that fails before it shows one); set to
// "unwatched", its window has a class of its own (kUnwatchedWindowClass), so
// a launcher running at the same time does not take it for its game. The
// test harness sets "unwatched" for every test; the launcher's tests, which
// watch the game's window, ask for "shown".
inline constexpr const char kWindowVariable[] = "TESSARIA_VOXAPC_WINDOW";
inline constexpr const wchar_t kUnwatchedWindowClass[] = L"TessariaStandInUnwatched";

// The part of a command line after the program name (quoted or not) and the
// blanks that follow it.
std::string ArgumentsOf(const std::string& commandLine);

// Lifetime from the environment text; the default when absent or not a number.
unsigned LifetimeFrom(const char* text);

}  // namespace standin
