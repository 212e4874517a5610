/*
 * Names a thread through SetThreadDescription when the system offers it.
 */
#include "services/threads/thread_naming.h"

void NameThreadForDebugger(HANDLE thread, const wchar_t* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  // Looked up once, on the first call, in kernelbase.dll and then kernel32.dll; if it is absent,
  // every call does nothing.
  static const SetDescription set = [] {
    HMODULE kernel = GetModuleHandleW(L"kernelbase.dll");
    if (!kernel) kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<SetDescription>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")))
                  : nullptr;
  }();
  if (set && thread && name) set(thread, name);
}
