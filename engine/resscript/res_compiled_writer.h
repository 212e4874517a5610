#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "resscript/res_interfaces.h"
#include "resscript/struct_defs.h"

namespace resscript {

// Largest data part of one compiled record.
constexpr size_t kMaxRecordData = 8192;

// The ".rcf" image of the tree below root. False (with the reason) when a
// record's data would exceed kMaxRecordData.
bool BuildCompiled(IResScript* script, const StructDefMap& defs, std::vector<uint8_t>* image, std::string* problem);

// The data part of one object packed by def.
bool PackRecordData(IResObject* object, const StructDef& def, std::vector<uint8_t>* data);

}  // namespace resscript
