/*
 * Declares CResObject, a script-tree node with a name, a type name, its own id and its parent's
 * id, an ordered list of name/value string pairs as members, and the ids of its children. The
 * typed getters and setters all go through the member strings, so numbers and lists are stored as
 * text. The owning script resolves ids to objects, and calls AssignId and AssignScript when it
 * registers the node.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "resscript/res_interfaces.h"

class CResScript;

// One node of a script tree. Children are held by id and found through the
// owning script's id table; a free-standing object (no script) has none.
class CResObject : public IResObject {
 public:
  // script may be null: ParseObjectText creates a free-standing object this way, with parent id 0.
  CResObject(CResScript* script, const std::string& name, const std::string& typeName, int id, int parentId);
  ~CResObject() override;

  void SetName(const char* name, const char* typeName) override;
  const char* GetName() override { return name_.c_str(); }
  const char* GetTypeName() override { return typeName_.c_str(); }
  int GetID() override { return id_; }
  void ClearMembers() override { members_.clear(); }
  int Release() override;
  IResObject* FindScriptObject(int id) override;
  int GetParentID() override { return parentId_; }
  IResObject* GetParent() override;
  IResObject* InsertChild(int pos) override;
  int GetChildCount() override { return static_cast<int>(children_.size()); }
  IResObject* FindChild(const char* name) override;
  IResObject* GetChild(int index) override;
  int AddChild(IResObject* child) override;
  int DeleteChild(const char* name) override;
  int DeleteChildAt(int index) override;
  int GetMemberCount() override { return static_cast<int>(members_.size()); }
  const char* GetMemberName(int index) override;
  const char* GetMemberValue(int index) override;
  int AddMember(const char* name, const char* value) override;
  int RemoveMember(const char* name) override;
  int RenameMember(const char* name, const char* newName) override;
  const char* GetString(const char* name) override;
  int GetInt(const char* name, int* out, int def) override;
  int GetFloat(const char* name, double* out, double def) override;
  int SetString(const char* name, const char* value) override;
  int SetInt(const char* name, int value) override;
  int SetFloat(const char* name, double value) override;
  int GetIntArray(const char* name, int* out, int max) override;
  int GetFloatArray(const char* name, double* out, int max) override;
  int GetByteArray(const char* name, char* out, int max) override;
  int SetIntArray(const char* name, const int* values, int count) override;
  int SetFloatArray(const char* name, const double* values, int count) override;
  int SetByteArray(const char* name, const unsigned char* values, int count) override;
  IResObject* Clone(int newId) override;
  IResScript* GetScript() override;

  // Used by the owning script when it registers this object.
  void AssignId(int id) { id_ = id; }
  // RegisterObject calls this only when the object has no script yet, so an object already owned
  // by a script keeps that owner.
  void AssignScript(CResScript* script) { script_ = script; }
  CResScript* OwningScript() const { return script_; }
  const std::vector<int>& ChildIds() const { return children_; }

 private:
  using Member = std::pair<std::string, std::string>;
  Member* FindMember(const char* name);
  void RemoveChildId(int id);

  std::string name_;
  std::string typeName_;
  // RegisterObject overwrites this through AssignId; registering with id 0 gives the object a
  // fresh id from TakeFreshId.
  int id_;
  int parentId_;
  // The pairs are kept in insertion order. GetMemberCount returns the vector's size, and
  // ClearMembers empties it.
  std::vector<Member> members_;
  std::vector<int> children_;
  // Null for an object made outside any script, as ParseObjectText makes them.
  CResScript* script_;
};
