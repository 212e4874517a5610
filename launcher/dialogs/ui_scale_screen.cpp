/*
 * Feeds the primary screen's pixel size from GetSystemMetrics into ComputeUiScaleFor.
 */
#include "dialogs/ui_scale_screen.h"
#include <windows.h>
#include "dialogs/ui_scale.h"

float ComputeUiScale() { return ComputeUiScaleFor(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)); }
