#pragma once
#include <string>

#include "resscript/res_interfaces.h"
#include "resscript/tests/res_test_folder.h"

namespace restest {

// A manager and the script it loaded, both released at the end of the scope.
struct LoadedScript {
  IResMgr* mgr = libCreateResMgr();
  IResScript* script = nullptr;
  LoadedScript() = default;
  LoadedScript(const LoadedScript&) = delete;
  LoadedScript& operator=(const LoadedScript&) = delete;
  ~LoadedScript() {
    if (script) script->Release();
    mgr->Release();
  }
  IResObject* Root() const { return script->GetRoot(); }
};

// Writes text to "script.txt" in the current folder and loads it.
inline void LoadText(LoadedScript* loaded, const std::string& text, int ignoreIds = 0) {
  WriteFile("script.txt", text);
  loaded->script = loaded->mgr->LoadScriptFile("script.txt", ignoreIds, 0);
}

}  // namespace restest
