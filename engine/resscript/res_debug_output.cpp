/*
 * Holds one process-wide print function, stderr by default; SetResDebugSink swaps it, and
 * ResDebugPrint drops null text.
 */
#include "resscript/res_debug_output.h"

#include <cstdio>

namespace {
void WriteToStderr(const char* text) { std::fputs(text, stderr); }
ResDebugSink g_sink = WriteToStderr;
}  // namespace

ResDebugSink SetResDebugSink(ResDebugSink sink) {
  ResDebugSink previous = g_sink;
  g_sink = sink ? sink : WriteToStderr;
  return previous;
}

void ResDebugPrint(const char* text) {
  if (text) g_sink(text);
}
