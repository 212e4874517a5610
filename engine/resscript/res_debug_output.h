#pragma once
// The one seam through which the resource scripts write to the debugger
// output. This library stays free of Windows headers: by default the text goes
// to stderr; the engine installs a sink that forwards to OutputDebugStringA.

using ResDebugSink = void (*)(const char* text);

// Installs the sink (null restores the default) and returns the previous one.
ResDebugSink SetResDebugSink(ResDebugSink sink);

// Writes text to the current sink.
void ResDebugPrint(const char* text);
