#include "resscript/res_script.h"

#include "resscript/res_object.h"

CResScript::CResScript() = default;

CResScript::~CResScript() {
  ReleaseTree();
  ReleaseSource();
}

IResObject* CResScript::FindObject(int id) {
  const auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : found->second;
}

const char* CResScript::GetSourcePath() { return source_ ? source_->GetFilePath() : nullptr; }

int CResScript::GetMaxID() {
  IResObject* root = GetRoot();
  int maxId = 0;
  if (root) root->GetInt("MaxID", &maxId, 0);
  return maxId;
}

int CResScript::TakeFreshId() {
  int id = GetMaxID() + 1;
  // Explicit ids from a file may already sit above "MaxID": never hand one out twice.
  for (size_t guard = 0; objects_.count(id) && guard <= objects_.size(); ++guard) ++id;
  if (IResObject* root = GetRoot()) root->SetInt("MaxID", id);
  return id;
}

// Re-registering an id replaces the entry; the object count grows only for
// ids not registered before, so it always equals the size of the id table.
int CResScript::RegisterObject(int id, IResObject* obj) {
  auto* object = dynamic_cast<CResObject*>(obj);
  if (!object) return 0;
  if (id == 0) id = TakeFreshId();
  const bool isNew = objects_.count(id) == 0;
  objects_[id] = object;
  object->AssignId(id);
  if (!object->OwningScript()) object->AssignScript(this);
  if (isNew) ++objectCount_;
  return 1;
}

bool CResScript::Unregister(int id, CResObject* obj) {
  const auto found = objects_.find(id);
  if (found == objects_.end() || found->second != obj) return false;
  objects_.erase(found);
  --objectCount_;
  return true;
}

CResObject* CResScript::CreateRoot(int maxId) {
  ReleaseTree();
  auto* root = new CResObject(this, "Root", std::string(), 0, 0);
  objects_[0] = root;
  objectCount_ = 1;
  root->SetInt("MaxID", maxId);
  return root;
}

void CResScript::ReleaseTree() {
  if (IResObject* root = GetRoot()) root->Release();
  // Objects registered but not attached below the root belong to the script too.
  for (size_t guard = objects_.size(); !objects_.empty() && guard > 0; --guard) {
    CResObject* object = objects_.begin()->second;
    const int id = objects_.begin()->first;
    object->Release();
    objects_.erase(id);
  }
  objects_.clear();
  objectCount_ = 0;
}

void CResScript::SetSource(IFileObject* file, bool owned) {
  ReleaseSource();
  source_ = file;
  ownsSource_ = owned;
}

void CResScript::ReleaseSource() {
  if (source_ && ownsSource_) source_->Release();
  source_ = nullptr;
  ownsSource_ = false;
}

int CResScript::Release() {
  ReleaseTree();
  ReleaseSource();
  structDefs_.clear();
  delete this;
  return 1;
}
