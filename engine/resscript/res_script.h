#pragma once
#include <map>
#include <string>

#include "resscript/res_interfaces.h"
#include "resscript/struct_defs.h"

class CResObject;

// One script tree: the root, the id table (id 0 is the root), the source file
// and the struct definitions. Every registered object belongs to the script.
class CResScript : public IResScript {
 public:
  CResScript();
  ~CResScript() override;

  int LoadStructDefs(const char* path) override;
  int SaveText(const char* path, int encipher) override;
  int SaveCompiled(const char* path) override;
  IResObject* GetRoot() override { return FindObject(0); }
  IResObject* FindObject(int id) override;
  int GetObjectCount() override { return objectCount_; }
  const char* GetSourcePath() override;
  int GetMaxID() override;
  int ExtractObjectText(int id, char* out) override;
  IResObject* ParseObjectText(const char* text) override;
  int RegisterObject(int id, IResObject* obj) override;
  int Release() override;

  // A fresh root ("Root", id 0) with "MaxID" = maxId; any earlier tree is released.
  CResObject* CreateRoot(int maxId);
  // Releases the root and everything registered.
  void ReleaseTree();
  // The script reads from file; owned files are released with the script.
  void SetSource(IFileObject* file, bool owned);
  IFileObject* Source() const { return source_; }
  // Takes obj out of the id table when it is the object registered under id.
  bool Unregister(int id, CResObject* obj);
  // "MaxID" + 1, skipping ids already taken, stored back into "MaxID".
  int TakeFreshId();
  const StructDefMap& StructDefs() const { return structDefs_; }
  StructDefMap& MutableStructDefs() { return structDefs_; }

 private:
  void ReleaseSource();

  int objectCount_ = 0;
  std::map<int, CResObject*> objects_;
  IFileObject* source_ = nullptr;
  bool ownsSource_ = false;
  StructDefMap structDefs_;
};
