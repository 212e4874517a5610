#pragma once
// What the update states take from the engine that runs them, handed down by
// the flow: the host window their reports are addressed to, the language of
// the texts they post, and when their last progress texts went out.
#include <windows.h>

struct StateContext {
  HWND hostWindow = nullptr;
  int gameEnv = 0;  // language selector from "voxa.cfg" (report/engine_texts.h)
  // Tick counts of the last progress texts of the download steps, kept
  // across the states of one run.
  DWORD lastDownloadTick = 0;
  DWORD lastResourceTick = 0;
};
