#pragma once
// Struct definition files: packed record layouts for the compiled form.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace resscript {

enum class FieldType : uint8_t {
  Bool = 1,
  Char = 2,
  Short = 3,
  Int = 4,
  Float = 5,
  Byte = 6,
  Word = 7,
  Dword = 8,
  String = 9
};

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Int;
  int size = 0;          // bits for a bit field, elements for an array, 0 variable
  bool isArray = false;  // set for arrays and strings
};

struct StructDef {
  std::string name;  // as written; the map key is its lower-case form
  uint8_t number = 0;
  std::vector<FieldDef> fields;
};

// Natural width in bits (0 for "string") and element size in bytes.
int NaturalWidth(FieldType type);
int ElementSize(FieldType type);

// ceil(sum of bit-field sizes / 8), and the bytes of the fixed arrays.
int BitFieldBytes(const StructDef& def);
int ArrayBytes(const StructDef& def);
inline int DeclaredSize(const StructDef& def) { return BitFieldBytes(def) + ArrayBytes(def); }

struct StructDefError {
  int line = 0;
  std::string message;
};

}  // namespace resscript

using StructDefMap = std::map<std::string, resscript::StructDef>;

namespace resscript {

// Reads a struct definition text into defs (later structs of the same name
// replace earlier ones). False at the first bad line, with error filled;
// structs read before it stay defined.
bool ParseStructDefs(const std::string& text, StructDefMap* defs, StructDefError* error);

}  // namespace resscript
