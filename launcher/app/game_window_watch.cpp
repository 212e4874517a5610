/*
 * Records a sighting of the game window, otherwise asks the process check.
 */
#include "app/game_window_watch.h"

bool GameWindowWatch::GameEnded() {
  if (FindWindowW(kGameWindowClass, nullptr) != nullptr) {
    seen_ = true;
    return false;
  }
  return seen_ || !gameRunning_ || !gameRunning_();
}
