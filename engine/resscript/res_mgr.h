#pragma once
#include "resscript/res_interfaces.h"

// Creates and loads scripts; has no state.
class CResMgr : public IResMgr {
 public:
  IResScript* CreateScript(int maxId) override;
  IResScript* LoadScript(IFileObject* file, int ignoreIds, int decipher) override;
  IResScript* LoadScriptFile(const char* path, int ignoreIds, int decipher) override;
  int Release() override;
};
