// The compiled ".rcf" form (SaveCompiled).
#include "resscript/res_compiled_writer.h"

#include "codecs/ascii_case.h"

#include <cstring>

#include "resscript/res_script.h"
#include "resscript/res_text.h"
#include "resscript/std_file_object.h"

namespace resscript {
namespace {

// Little-endian 16-bit value: 0x1234 appends 0x34, then 0x12.
void Put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Overwrites four image bytes in place, little-endian; it fills the header's record count and
// index offset once all records exist.
void Set32(std::vector<uint8_t>* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Length written for a variable field: a string's bytes plus its terminator, or one element per
// comma-separated item, so "1,2,3" gives 3 times ElementSize; an absent or empty value gives 0.
uint32_t VariableLength(IResObject* object, const FieldDef& field) {
  const char* value = object->GetString(field.name.c_str());
  if (field.type == FieldType::String) return value ? static_cast<uint32_t>(std::strlen(value) + 1) : 0;
  if (!value || !*value) return 0;
  uint32_t elements = 1;
  for (const char* c = value; *c; ++c) elements += *c == ',';
  return elements * static_cast<uint32_t>(ElementSize(field.type));
}

// Walks the tree once, appending records to the image and noting each id with its record's offset
// for the final index.
struct Compiler {
  const StructDefMap& defs;
  std::vector<uint8_t>* image;
  std::vector<std::pair<uint32_t, uint32_t>> index;
  std::string problem;

  // Layout: number, the byte 1, then 16-bit data length, declared size and child count, a byte
  // counting variable fields, a zero byte, one 32-bit id per child, one 16-bit length per variable
  // field, then the data.
  void WriteRecord(IResObject* object, uint8_t number, uint16_t declared, const StructDef* def,
                   const std::vector<uint8_t>& data) {
    index.emplace_back(static_cast<uint32_t>(object->GetID()), static_cast<uint32_t>(image->size()));
    std::vector<const FieldDef*> variable;
    if (def) {
      for (const FieldDef& field : def->fields) {
        // Only array fields of size 0 carry a length in the record, in the definition's field
        // order.
        if (field.size == 0 && field.isArray) variable.push_back(&field);
      }
    }
    image->push_back(number);
    image->push_back(1);
    Put16(image, static_cast<uint32_t>(data.size()));
    Put16(image, declared);
    Put16(image, static_cast<uint32_t>(object->GetChildCount()));
    image->push_back(static_cast<uint8_t>(variable.size()));
    image->push_back(0);
    for (int i = 0; i < object->GetChildCount(); ++i) {
      IResObject* child = object->GetChild(i);
      Put32(image, child ? static_cast<uint32_t>(child->GetID()) : 0);
    }
    for (const FieldDef* field : variable) Put16(image, VariableLength(object, *field));
    image->insert(image->end(), data.begin(), data.end());
  }

  // An object whose lowercased type name has no struct definition writes no record, but its
  // children are still visited.
  bool WriteTree(IResObject* object) {
    const auto found = defs.find(AsciiLower(object->GetTypeName()));
    if (found != defs.end()) {
      std::vector<uint8_t> data;
      if (!PackRecordData(object, found->second, &data)) {
        problem = std::string("record data of object \"") + object->GetName() + "\" exceeds 8192 bytes";
        return false;
      }
      WriteRecord(object, found->second.number, static_cast<uint16_t>(DeclaredSize(found->second)), &found->second,
                  data);
    }
    for (int i = 0; i < object->GetChildCount(); ++i) {
      IResObject* child = object->GetChild(i);
      if (child && !WriteTree(child)) return false;
    }
    return true;
  }
};

}  // namespace

bool BuildCompiled(IResScript* script, const StructDefMap& defs, std::vector<uint8_t>* image, std::string* problem) {
  IResObject* root = script->GetRoot();
  if (!root) return false;
  // Magic, then a 32-bit record count at offset 4 and an index offset at 8, both filled in at the
  // end.
  image->assign({'B', 'O', 'H', 'D', 0, 0, 0, 0, 0, 0, 0, 0});
  Compiler compiler{defs, image, {}, {}};
  std::vector<uint8_t> rootData;
  Put32(&rootData, static_cast<uint32_t>(script->GetMaxID()));
  // The root is record 0, with a fixed 4-byte data part holding the script's largest id.
  compiler.WriteRecord(root, 0, 4, nullptr, rootData);
  for (int i = 0; i < root->GetChildCount(); ++i) {
    IResObject* child = root->GetChild(i);
    if (child && !compiler.WriteTree(child)) {
      if (problem) *problem = compiler.problem;
      return false;
    }
  }
  Set32(image, 4, static_cast<uint32_t>(compiler.index.size()));
  // The index offset is the image size before the index: the index follows the last record as
  // pairs of id and record offset.
  Set32(image, 8, static_cast<uint32_t>(image->size()));
  for (const auto& entry : compiler.index) {
    Put32(image, entry.first);
    Put32(image, entry.second);
  }
  return true;
}

}  // namespace resscript

// A record beyond the 8192-byte data area makes the whole call fail (0) and
// nothing is written; so does a target that cannot be opened or written.
int CResScript::SaveCompiled(const char* path) {
  if (!GetRoot()) return 0;
  std::string target;
  if (path) {
    target = path;
  } else if (GetSourcePath()) {
    target = GetSourcePath();
    const size_t dot = target.rfind('.');
    // With no path, the source path's last extension becomes ".rcf": "b.txt" gives "b.rcf", and a
    // name without a dot gets ".rcf" appended.
    target = (dot == std::string::npos ? target : target.substr(0, dot)) + ".rcf";
  } else {
    return 0;
  }
  std::vector<uint8_t> image;
  if (!resscript::BuildCompiled(this, structDefs_, &image, nullptr)) return 0;
  CStdFileObject2 file(target.c_str());
  if (!file.Open("wb")) return 0;
  const int written = file.Write(image.data(), static_cast<int>(image.size()));
  file.Close();
  return written;
}
