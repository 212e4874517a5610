#pragma once
// engine-host --repair: asks the engine for the check of every game file the
// way the launcher's "check game files" does, by CHECK_GAME_FILES=1 in
// "./gameconfig.ini" before GameStart (config/engine_config.h).

// A game folder without "./gameconfig.ini" gets it from "./configbase.ini"
// first, as the engine's first start would make it: a file holding only the
// key would keep the engine from making it. False when the key could not be
// written.
bool RequestGameFileCheck();
