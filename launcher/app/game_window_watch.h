#pragma once
// Watches for the game's top-level window once the engine has started the
// game: the launcher ends after that window has appeared and gone again.
#include <windows.h>

class GameWindowWatch {
 public:
  // The window class of the game client's main window.
  static constexpr wchar_t kGameWindowClass[] = L"RenderWindow_ClassName";

  // One look: true once the window has been seen and is gone. A game that
  // never opens its window keeps the answer false.
  bool GameWindowCameAndWent();
  bool seen() const { return seen_; }

 private:
  bool seen_ = false;
};
