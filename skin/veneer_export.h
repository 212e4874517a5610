// The one export macro of the skin library: dllexport while building
// Veneer.dll, dllimport for programs that link it, nothing when the classes
// are compiled into a program (the launcher's build).
#pragma once

#if defined(VENEER_BUILD_DLL)
#define VENEER_API __declspec(dllexport)
#elif defined(VENEER_USE_DLL)
#define VENEER_API __declspec(dllimport)
#else
#define VENEER_API
#endif
