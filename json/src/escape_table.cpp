#include "json/src/escape_table.h"

#include <array>

namespace jsonv::detail {

namespace {

using EscapeTable = std::array<std::string, 256>;

EscapeTable BuildEscapeTable() {
  static const char kHex[] = "0123456789abcdef";
  EscapeTable table;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x20) {
      table[byte] = std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 0xF];
    } else {
      table[byte] = std::string(1, static_cast<char>(byte));  // 0x7F and 0x80 up are copied as they are
    }
  }
  table['\b'] = "\\b";
  table['\t'] = "\\t";
  table['\n'] = "\\n";
  table['\f'] = "\\f";
  table['\r'] = "\\r";
  table['"'] = "\\\"";
  table['\\'] = "\\\\";
  table['/'] = "\\/";
  return table;
}

// Built once per process on first use; the initialisation of a function-local
// static is safe when two threads write their first JSON text at once.
const EscapeTable& Escapes() {
  static const EscapeTable table = BuildEscapeTable();
  return table;
}

}  // namespace

void AppendEscaped(std::string& text, const std::string& bytes) {
  const EscapeTable& escapes = Escapes();
  for (const char c : bytes) text += escapes[static_cast<unsigned char>(c)];
}

}  // namespace jsonv::detail
