/*
 * Builds scripts for callers: an empty one with a root, or one filled by the decoder from a
 * caller's file or from a path. On a failed load the half-built script is released and null is
 * returned.
 */
#include "resscript/res_mgr.h"

#include <new>

#include "resscript/res_decoder.h"
#include "resscript/res_script.h"
#include "resscript/std_file_object.h"

IResScript* CResMgr::CreateScript(int maxId) {
  auto* script = new CResScript();
  script->CreateRoot(maxId);
  return script;
}

IResScript* CResMgr::LoadScript(IFileObject* file, int ignoreIds, int decipher) {
  if (!file) return nullptr;
  auto* script = new CResScript();
  script->SetSource(file, false);
  CResDecoder decoder(script);
  if (!decoder.Load(file, ignoreIds != 0, decipher != 0)) {
    script->Release();
    return nullptr;
  }
  return script;
}

IResScript* CResMgr::LoadScriptFile(const char* path, int ignoreIds, int decipher) {
  if (!path) return nullptr;
  auto* script = new CResScript();
  auto* file = new CStdFileObject2(path);
  script->SetSource(file, true);
  CResDecoder decoder(script);
  if (!decoder.Load(file, ignoreIds != 0, decipher != 0)) {
    script->Release();
    return nullptr;
  }
  return script;
}

// The manager deletes itself, so callers must not use it afterwards.
int CResMgr::Release() {
  delete this;
  return 1;
}

// Allocation failure yields null instead of an exception.
IResMgr* libCreateResMgr() { return new (std::nothrow) CResMgr(); }
