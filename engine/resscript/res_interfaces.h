#pragma once
// The resource-script interfaces. The order of the virtual operations is the
// order of their virtual tables; callers compiled against these headers rely on
// it, so never reorder or insert operations.

class IResScript;

// File access used by the resource scripts.
class IFileObject {
 public:
  virtual int Open(const char* mode) = 0;
  virtual int Close() = 0;
  virtual int Read(void* buf, int len) = 0;
  virtual int Write(const void* data, int len) = 0;
  virtual char* ReadLine(char* buf, int size) = 0;
  virtual int WriteString(const char* text) = 0;
  virtual int Seek(int offset, int whence) = 0;
  virtual int SeekToBegin() = 0;
  virtual int SeekToEnd() = 0;
  virtual int Tell() = 0;
  virtual int Flush() = 0;
  virtual int GetLength() = 0;
  virtual int SetLength(int length) = 0;
  virtual const char* GetFileName() = 0;
  virtual int GetFileTitle(char* buf) = 0;
  virtual const char* GetFilePath() = 0;
  virtual int Exists() = 0;
  virtual int Release() = 0;
  virtual ~IFileObject() = default;
};

// One node of a script tree: a name, a type name, an id, ordered members
// (name = value texts) and children (held by id).
class IResObject {
 public:
  virtual void SetName(const char* name, const char* typeName) = 0;
  virtual const char* GetName() = 0;
  virtual const char* GetTypeName() = 0;
  virtual int GetID() = 0;
  virtual void ClearMembers() = 0;
  virtual int Release() = 0;
  virtual IResObject* FindScriptObject(int id) = 0;
  virtual int GetParentID() = 0;
  virtual IResObject* GetParent() = 0;
  virtual IResObject* InsertChild(int pos) = 0;
  virtual int GetChildCount() = 0;
  virtual IResObject* FindChild(const char* name) = 0;
  virtual IResObject* GetChild(int index) = 0;
  virtual int AddChild(IResObject* child) = 0;
  virtual int DeleteChild(const char* name) = 0;
  virtual int DeleteChildAt(int index) = 0;
  virtual int GetMemberCount() = 0;
  virtual const char* GetMemberName(int index) = 0;
  virtual const char* GetMemberValue(int index) = 0;
  virtual int AddMember(const char* name, const char* value) = 0;
  virtual int RemoveMember(const char* name) = 0;
  virtual int RenameMember(const char* name, const char* newName) = 0;
  virtual const char* GetString(const char* name) = 0;
  virtual int GetInt(const char* name, int* out, int def) = 0;
  virtual int GetFloat(const char* name, double* out, double def) = 0;
  virtual int SetString(const char* name, const char* value) = 0;
  virtual int SetInt(const char* name, int value) = 0;
  virtual int SetFloat(const char* name, double value) = 0;
  virtual int GetIntArray(const char* name, int* out, int max) = 0;
  virtual int GetFloatArray(const char* name, double* out, int max) = 0;
  virtual int GetByteArray(const char* name, char* out, int max) = 0;
  virtual int SetIntArray(const char* name, const int* values, int count) = 0;
  virtual int SetFloatArray(const char* name, const double* values, int count) = 0;
  virtual int SetByteArray(const char* name, const unsigned char* values, int count) = 0;
  virtual IResObject* Clone(int newId) = 0;
  virtual IResScript* GetScript() = 0;
  virtual ~IResObject() = default;
};

// One loaded tree with its id table and struct definitions.
class IResScript {
 public:
  virtual int LoadStructDefs(const char* path) = 0;
  virtual int SaveText(const char* path, int encipher) = 0;
  virtual int SaveCompiled(const char* path) = 0;
  virtual IResObject* GetRoot() = 0;
  virtual IResObject* FindObject(int id) = 0;
  virtual int GetObjectCount() = 0;
  virtual const char* GetSourcePath() = 0;
  virtual int GetMaxID() = 0;
  virtual int ExtractObjectText(int id, char* out) = 0;
  virtual IResObject* ParseObjectText(const char* text) = 0;
  virtual int RegisterObject(int id, IResObject* obj) = 0;
  virtual int Release() = 0;
  virtual ~IResScript() = default;
};

// Creates and loads scripts.
class IResMgr {
 public:
  virtual IResScript* CreateScript(int maxId) = 0;
  virtual IResScript* LoadScript(IFileObject* file, int ignoreIds, int decipher) = 0;
  virtual IResScript* LoadScriptFile(const char* path, int ignoreIds, int decipher) = 0;
  virtual int Release() = 0;
  virtual ~IResMgr() = default;
};

// The factory: a new manager, or null.
IResMgr* libCreateResMgr();
