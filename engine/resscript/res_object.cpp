/*
 * Implements the tree node. Children are held as ids and resolved through the owning script's
 * table on each access, so a child absent from the table reads as null. Members are an ordered
 * list matched by name case-insensitively. Release tears down a subtree depth-first and detaches
 * the object from its parent and the table.
 */
#include "resscript/res_object.h"

#include <algorithm>

#include "resscript/res_script.h"
#include "resscript/res_text.h"

CResObject::CResObject(CResScript* script, const std::string& name, const std::string& typeName, int id, int parentId)
    : name_(name), typeName_(typeName), id_(id), parentId_(parentId), script_(script) {}

CResObject::~CResObject() = default;

void CResObject::SetName(const char* name, const char* typeName) {
  if (name && *name) name_ = name;
  if (typeName && *typeName) typeName_ = typeName;
}

int CResObject::Release() {
  // Children first: each child's release takes its id out of children_.
  const std::vector<int> children = children_;
  for (int childId : children) {
    if (IResObject* child = FindScriptObject(childId)) child->Release();
  }
  children_.clear();
  // A clone or a free-standing object shares its id with nothing it owns: only
  // the object actually registered under the id leaves the table and its parent.
  if (script_ && script_->Unregister(id_, this)) {
    if (auto* parent = static_cast<CResObject*>(script_->FindObject(parentId_))) {
      // An object whose parent id is its own is not edited here; its child list was already
      // cleared.
      if (parent != this) parent->RemoveChildId(id_);
    }
  }
  members_.clear();
  // The object deletes itself, so no caller may touch it after Release.
  delete this;
  return 1;
}

IResObject* CResObject::FindScriptObject(int id) { return script_ ? script_->FindObject(id) : nullptr; }

IResObject* CResObject::GetParent() { return FindScriptObject(parentId_); }

IResObject* CResObject::InsertChild(int pos) {
  const int count = GetChildCount();
  if (!script_ || pos < -1 || pos > count) return nullptr;
  auto* child = new CResObject(script_, std::string(), std::string(), 0, id_);
  // Id 0 lets the script choose the child's id, which is read back below.
  script_->RegisterObject(0, child);
  // pos -1 or the child count appends; any other in-range pos inserts before that index.
  if (pos == -1 || pos == count) {
    children_.push_back(child->GetID());
  } else {
    children_.insert(children_.begin() + pos, child->GetID());
  }
  return child;
}

// Indexes outside the lists (and FindChild(nullptr) on an object without
// children) are answered with null, or 0 for the operations returning int.
IResObject* CResObject::FindChild(const char* name) {
  // A null name returns the last child.
  if (!name) return children_.empty() ? nullptr : GetChild(GetChildCount() - 1);
  for (int childId : children_) {
    IResObject* child = FindScriptObject(childId);
    if (child && resscript::EqualsNoCase(child->GetName(), name)) return child;
  }
  return nullptr;
}

IResObject* CResObject::GetChild(int index) {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return FindScriptObject(children_[static_cast<size_t>(index)]);
}

int CResObject::AddChild(IResObject* child) {
  if (!child) return 0;
  const int childId = child->GetID();
  // Id 0 and an id already listed are refused, so a child appears at most once per parent.
  if (childId == 0 || std::find(children_.begin(), children_.end(), childId) != children_.end()) return 0;
  // Only concrete objects learn their new parent; any other implementation keeps its own parent
  // id.
  if (auto* concrete = dynamic_cast<CResObject*>(child)) concrete->parentId_ = id_;
  children_.push_back(childId);
  return 1;
}

int CResObject::DeleteChild(const char* name) {
  if (!name) return DeleteChildAt(GetChildCount() - 1);
  IResObject* child = FindChild(name);
  return child ? child->Release() : 0;
}

int CResObject::DeleteChildAt(int index) {
  IResObject* child = GetChild(index);
  return child ? child->Release() : 0;
}

void CResObject::RemoveChildId(int id) {
  children_.erase(std::remove(children_.begin(), children_.end(), id), children_.end());
}

CResObject::Member* CResObject::FindMember(const char* name) {
  for (Member& member : members_) {
    // Names compare case-insensitively, and a null name matches a member whose name is empty.
    if (resscript::EqualsNoCase(member.first.c_str(), name ? name : "")) return &member;
  }
  return nullptr;
}

const char* CResObject::GetMemberName(int index) {
  if (index < 0 || index >= GetMemberCount()) return nullptr;
  return members_[static_cast<size_t>(index)].first.c_str();
}

const char* CResObject::GetMemberValue(int index) {
  if (index < 0 || index >= GetMemberCount()) return nullptr;
  return members_[static_cast<size_t>(index)].second.c_str();
}

int CResObject::AddMember(const char* name, const char* value) {
  // Duplicate names are refused, whereas SetString updates an existing member.
  if (FindMember(name)) return 0;
  members_.emplace_back(name ? name : "", value ? value : "");
  return 1;
}

int CResObject::RemoveMember(const char* name) {
  Member* member = FindMember(name);
  if (!member) return 0;
  members_.erase(members_.begin() + (member - members_.data()));
  return 1;
}

int CResObject::RenameMember(const char* name, const char* newName) {
  Member* member = FindMember(name);
  if (!member || !newName) return 0;
  member->first = newName;
  return 1;
}

const char* CResObject::GetString(const char* name) {
  Member* member = FindMember(name);
  return member ? member->second.c_str() : nullptr;
}

int CResObject::SetString(const char* name, const char* value) {
  if (Member* member = FindMember(name)) {
    // A null value leaves an existing member unchanged and returns 0, while a new member gets an
    // empty value.
    if (!value) return 0;
    member->second = value;
    return 1;
  }
  members_.emplace_back(name ? name : "", value ? value : "");
  return 1;
}

IResObject* CResObject::Clone(int newId) {
  // The clone copies name, type, id, parent and members but no children, and is not added to the
  // table.
  auto* clone = new CResObject(script_, name_, typeName_, id_, parentId_);
  clone->members_ = members_;
  // Any nonzero newId asks the script for a fresh id; the value itself is not used.
  if (newId != 0 && script_) clone->id_ = script_->TakeFreshId();
  return clone;
}

IResScript* CResObject::GetScript() { return script_; }
