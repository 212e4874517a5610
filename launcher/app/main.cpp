// The launcher program: the application object and the Windows entry point.
#include <windows.h>

#include "app/pebblet_app.h"

namespace {
CPebbletApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  return AfxWinMain(instance, ::GetCommandLineW(), show);
}
