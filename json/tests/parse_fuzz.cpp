// libFuzzer target: any bytes given to the reader. Besides not crashing
// (under ASan/UBSan), whatever parses must have a stable text form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "json/jsonv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  jsonv::Object object;
  if (!object.parse(text)) return 0;
  const std::string once = object.json();
  jsonv::Object again;
  if (!again.parse(once) || again.json() != once) std::abort();
  return 0;
}
