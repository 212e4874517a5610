/*
 * Parses struct definition text into StructDefs keyed by lower-cased name, and derives their
 * packed sizes. A line containing "struct" starts a definition, and each later line containing
 * "dim" adds a field with a type from a table of nine type words. The field also gets a bit width
 * or an array count. BitFieldBytes and ArrayBytes then sum a struct's fields into byte counts for
 * its bit-field part and its fixed-array part.
 */
#include "resscript/struct_defs.h"

#include "codecs/ascii_case.h"

#include <cstdlib>

#include "resscript/res_text.h"

namespace resscript {
namespace {

struct TypeInfo {
  const char* word;
  FieldType type;
  int width;
  int elementSize;
};

// width is the bit count a field gets without ":BITS", and elementSize is the byte size of one
// array element. string has 0 for both, so a plain string field becomes a variable-length array.
constexpr TypeInfo kTypes[] = {
    {"bool", FieldType::Bool, 8, 1},  {"char", FieldType::Char, 8, 1},    {"short", FieldType::Short, 16, 2},
    {"int", FieldType::Int, 32, 4},   {"float", FieldType::Float, 32, 4}, {"byte", FieldType::Byte, 8, 1},
    {"word", FieldType::Word, 16, 2}, {"dword", FieldType::Dword, 32, 4}, {"string", FieldType::String, 0, 0},
};

const TypeInfo* FindType(const std::string& word) {
  for (const TypeInfo& info : kTypes) {
    if (word == info.word) return &info;
  }
  return nullptr;
}

const TypeInfo& Info(FieldType type) {
  for (const TypeInfo& info : kTypes) {
    if (info.type == type) return info;
  }
  // A type missing from the table falls back to int's entry: 32 bits, 4 bytes.
  return kTypes[3];
}

StructDef ParseStructLine(const std::string& line) {
  // Drops six characters, the length of "struct", after trimming, so the keyword is expected
  // first. "struct Hero = 5" gives name "Hero" and number 5.
  const std::string text = DropFirst(Trim(line), 6);
  const size_t equals = text.find('=');
  StructDef def;
  def.name = Trim(text.substr(0, equals));
  // The number is narrowed to 8 bits, so 300 is stored as 44.
  if (equals != std::string::npos) def.number = static_cast<uint8_t>(std::atoi(text.c_str() + equals + 1));
  return def;
}

// A "dim" line: TYPE NAME, then nothing, ":BITS", "[COUNT]" or "[]".
bool ParseFieldLine(const std::string& line, FieldDef* field, std::string* problem) {
  // Same scheme for "dim": "dim int hp:12" gives type int, name "hp" and 12 bits.
  const std::string text = Trim(DropFirst(Trim(line), 3));
  size_t typeEnd = text.find_first_of(" \t");
  // Type words match in any case. With no space, npos takes the whole text as the type word and
  // leaves the name empty.
  const std::string word = AsciiLower(text.substr(0, typeEnd));
  const TypeInfo* info = FindType(word);
  if (!info) {
    *problem = "unknown field type \"" + word + "\"";
    return false;
  }
  const std::string rest = typeEnd == std::string::npos ? std::string() : Trim(text.substr(typeEnd));
  const size_t suffix = rest.find_first_of(":[");
  field->name = Trim(rest.substr(0, suffix));
  field->type = info->type;
  if (suffix == std::string::npos) {
    field->size = info->width;
    // Without a suffix a number gets its natural width, for example 16 bits for short. A string
    // becomes a variable-length array of size 0.
    field->isArray = info->type == FieldType::String;
  } else if (rest[suffix] == ':') {
    // A bit count above the natural width fails, so "byte b:9" is rejected. A string accepts any
    // count and is then not an array.
    field->size = std::atoi(rest.c_str() + suffix + 1);
    field->isArray = false;
    if (info->type != FieldType::String && field->size > info->width) {
      *problem = "bit count above the natural width of \"" + word + "\"";
      return false;
    }
  } else {
    field->size = std::atoi(rest.c_str() + suffix + 1);  // "[]" gives 0: variable length
    field->isArray = true;
  }
  return true;
}

}  // namespace

int NaturalWidth(FieldType type) { return Info(type).width; }
int ElementSize(FieldType type) { return Info(type).elementSize; }

// Sums only bit fields, which are sized and not arrays, and rounds up to whole bytes. For example,
// 12 + 8 + 1 = 21 bits gives 3 bytes.
int BitFieldBytes(const StructDef& def) {
  int bits = 0;
  for (const FieldDef& field : def.fields) {
    if (field.size > 0 && !field.isArray) bits += field.size;
  }
  return (bits + 7) / 8;
}

// Counts fixed arrays only: "int v[4]" adds 16 bytes, while a "[]" array or a plain string (size
// 0) adds nothing.
int ArrayBytes(const StructDef& def) {
  int bytes = 0;
  for (const FieldDef& field : def.fields) {
    if (field.size > 0 && field.isArray) bytes += field.size * ElementSize(field.type);
  }
  return bytes;
}

bool ParseStructDefs(const std::string& text, StructDefMap* defs, StructDefError* error) {
  StructDef* current = nullptr;
  size_t start = 0;
  int lineNumber = 0;
  // Lines split on LF, lose a trailing CR and are counted from 1 for the error report.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Both words match as case-insensitive substrings, and "struct" is tested first, so a line
    // containing both is a struct line.
    if (ContainsNoCase(line, "struct")) {
      StructDef def = ParseStructLine(line);
      const std::string key = AsciiLower(def.name);
      (*defs)[key] = def;
      current = &(*defs)[key];
    } else if (ContainsNoCase(line, "dim")) {
      FieldDef field;
      std::string problem;
      if (!ParseFieldLine(line, &field, &problem)) {
        if (error) *error = {lineNumber, problem};
        return false;
      }
      if (current) current->fields.push_back(field);  // a field before any struct is dropped
    }
  }
  return true;
}

}  // namespace resscript
