#pragma once
// Watches the game once the engine has started it and hidden the launcher:
// the launcher ends after the game's top-level window has appeared and gone
// again, and also when the game's process has ended without a window left
// (a game that closed within a moment, or never opened its window: a crash
// at start, a missing library, an account it refused). Without the second
// rule such a launcher would stay hidden for ever, a process the player can
// neither see nor close.
#include <windows.h>

#include <functional>
#include <utility>

class GameWindowWatch {
 public:
  // The window class of the game client's main window.
  static constexpr wchar_t kGameWindowClass[] = L"RenderWindow_ClassName";

  // Whether the game's process still runs (asked only while no game window
  // exists).
  using ProcessCheck = std::function<bool()>;
  explicit GameWindowWatch(ProcessCheck gameRunning) : gameRunning_(std::move(gameRunning)) {}

  // One look: true once the launcher may end, that is when no game window
  // exists and either one was seen before or the game's process is gone.
  bool GameEnded();
  bool seen() const { return seen_; }

 private:
  ProcessCheck gameRunning_;
  bool seen_ = false;
};
