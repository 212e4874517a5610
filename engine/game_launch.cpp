#include "game_launch.h"

#include "engine_context.h"

void StartGame(EngineContext* context) {
  if (context->parameterString.empty()) return;
  // The launch of "voxapc.exe" (mutex closed, "start game" log lines, the
  // progress text, the shell call and hiding the host window) comes with the
  // game launch of the update-flow issue. Until then nothing is started.
}
