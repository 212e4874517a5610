#pragma once
#include <windows.h>

// Gives a thread a name that debuggers show.
//
// The launcher once named its threads by raising the debugger's naming
// exception (0x406D1388) under a handler that swallowed it, after sleeps of
// 1 and 10 ms. We keep the naming but use the system's thread description
// (SetThreadDescription, looked up at run time; systems without it leave the
// thread unnamed): it needs no structured exception handling, which our
// compiler does not offer, and no sleeps, so starting a worker costs no 11 ms.
void NameThreadForDebugger(HANDLE thread, const wchar_t* name);
