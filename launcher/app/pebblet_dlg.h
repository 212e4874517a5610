#pragma once
// CPebbletDlg: the launcher's one modal dialog for the whole run. An empty
// popup whose visible body is the splash image (a per-pixel-alpha layered
// window) with the login window over it; it owns the binding to the update
// engine, drives it from a 1 ms timer, mirrors its progress in the login
// window's progress view, hands it the open string, and ends the launcher
// once the game's window has come and gone. Its system menu opens the About
// box and has the engine check the game files.
#include <string>

#include "app/engine_binding.h"
#include "app/game_process.h"
#include "app/game_window_watch.h"
#include "app/open_string.h"
#include "dialogs/layer_image.h"
#include "framework/dialog.h"
#include "settings/launcher_settings.h"
#include "window/launcher_layer.h"

class CPebbletDlg : public CDialog {
 public:
  // The splash texts are kept as given; the application passes empty ones.
  // The settings are the program's, read at start-up; they outlive the dialog.
  CPebbletDlg(CWnd* parent, const LauncherSettings& settings, const std::string& text1, const std::string& text2,
              const std::string& text3);
  ~CPebbletDlg() override;

  // Appends text to the open texts handed to the engine so far and sends the
  // engine the new open string (switching the login window to its progress
  // view). Does nothing without an engine; false when the engine did not get
  // it.
  bool SendOpenString(const std::string& text);
  // GameStop and frees the engine (shutdown).
  void UnloadEngine();

  // Timer 1 drives the engine; its period (1 ms) replaces the engine's own.
  static constexpr UINT_PTR kEngineTimer = 1;
  static constexpr UINT kEngineTimerMs = 1;
  // Once the engine has started the game and hidden the launcher, the timer
  // only watches for the game's window and lets the engine post what is
  // left: a tenth of a second is plenty and keeps the waiting launcher's
  // CPU use low while the game runs.
  static constexpr UINT kGameWatchTimerMs = 100;
  static constexpr int kSplashFailureExitCode = 1;

  CLauncherLayer& layer() { return layer_; }
  bool progressActive() const { return progressActive_; }
  bool hidden() const { return hidden_ != 0; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}      // Enter does not end the launcher
  void OnCancel() override {}  // nor does Escape

  void OnTimer(UINT_PTR id);
  void OnShowWindow(BOOL show, UINT status);
  void OnClose();
  LRESULT OnSysCommandMessage(WPARAM command, LPARAM position);
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  LRESULT OnNcHitTest(CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnHelpMessage(WPARAM, LPARAM) { return TRUE; }
  LRESULT OnQueryDragIconMessage(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); }

  DECLARE_MESSAGE_MAP()

 private:
  void AddSystemMenuItems();
  // The system menu's check of the game files: the key for the engine
  // written, the engine started again and handed the open string again.
  void CheckGameFiles();
  // Loads and shows the splash; false (after the message and the quit) when
  // it cannot be shown.
  bool ShowSplash();
  void FailSplash(const std::wstring& message);
  // Loads "start.tsa", starts it and the engine timer; false when it cannot
  // be bound.
  bool BindEngine();
  // The login window's sink for an accepted sign-in's open text.
  OpenTextHandOff SendOpenStringBinding(const std::string& openText);

  const LauncherSettings& settings_;
  std::string text1_;
  std::string text2_;
  pebblet::OpenStringBuilder openString_;
  EngineBinding engine_;
  CLauncherLayer layer_;
  LayerImage splash_;
  GameWindowWatch gameWatch_{&GameProcessRunning};
  bool progressActive_ = false;
  bool engineTimer_ = false;
  // What the progress view shows now; it is drawn again only when the
  // engine's text or fraction changed (a redraw every millisecond flickers).
  float shownStep_ = -1.0f;
  std::string shownText_;
  LONG hidden_ = 0;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
};
