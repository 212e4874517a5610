// Packing of one object's members into a compiled record's data part.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resscript/bit_writer.h"
#include "resscript/res_compiled_writer.h"
#include "resscript/res_text.h"

namespace resscript {
namespace {

bool WriteElement(BitWriter* out, FieldType type, const char* text) {
  if (type == FieldType::Float) {
    const float value = static_cast<float>(std::atof(text));
    return out->WriteBytes(&value, 4);
  }
  const uint32_t value = static_cast<uint32_t>(std::atol(text));
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return out->WriteBytes(bytes, static_cast<size_t>(ElementSize(type)));
}

bool WriteBitField(BitWriter* out, const FieldDef& field, const char* value) {
  if (field.type == FieldType::Float) {
    // Aligned: a float never overlaps the field after it.
    const float number = value ? static_cast<float>(std::atof(value)) : 0.0f;
    return out->WriteBytes(&number, 4);
  }
  const long number = value ? std::atol(value) : 0;
  uint32_t bits = static_cast<uint32_t>(number);
  // A value too large for its width is written as zeros: the field keeps its
  // place, so the fields after it stay where the layout puts them.
  if (field.size < 32 && number >= 0 && (static_cast<unsigned long>(number) >> field.size) != 0) bits = 0;
  return out->WriteBits(bits, field.size);
}

// Fixed arrays always take exactly their declared element count (missing
// elements are zero, extra ones are dropped), so the record matches the
// struct's declared size.
bool WriteArray(BitWriter* out, const FieldDef& field, const char* value) {
  const std::vector<std::string> items = SplitCommaList(value);
  const size_t count = field.size > 0 ? static_cast<size_t>(field.size) : items.size();
  out->AlignToByte();
  for (size_t i = 0; i < count; ++i) {
    if (!WriteElement(out, field.type, i < items.size() ? items[i].c_str() : "0")) return false;
  }
  return true;
}

bool WriteField(BitWriter* out, IResObject* object, const FieldDef& field) {
  const char* value = object->GetString(field.name.c_str());
  if (field.size > 0 && !field.isArray) return WriteBitField(out, field, value);
  if (field.size == 0 && field.isArray && field.type == FieldType::String) {
    if (!value) return true;  // a missing string has length 0 and no bytes
    return out->WriteBytes(value, std::strlen(value) + 1);
  }
  if (field.isArray) return WriteArray(out, field, value);
  return true;
}

}  // namespace

bool PackRecordData(IResObject* object, const StructDef& def, std::vector<uint8_t>* data) {
  BitWriter out(kMaxRecordData);
  for (const FieldDef& field : def.fields) {
    if (!WriteField(&out, object, field)) return false;
  }
  *data = out.Bytes();
  data->resize(out.ByteCount(), 0);
  return true;
}

}  // namespace resscript
