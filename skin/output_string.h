// Debug print: formats like printf and writes to the debugger output.
#pragma once
#include "skin/veneer_export.h"

VENEER_API void OutputString(const wchar_t* format, ...);
