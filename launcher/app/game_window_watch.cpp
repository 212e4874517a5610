#include "app/game_window_watch.h"

bool GameWindowWatch::GameWindowCameAndWent() {
  if (FindWindowW(kGameWindowClass, nullptr) != nullptr) {
    seen_ = true;
    return false;
  }
  return seen_;
}
