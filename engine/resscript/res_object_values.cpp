// Numbers and comma-separated lists of CResObject members.
#include <cstdlib>
#include <string>
#include <vector>

#include "resscript/res_number_format.h"
#include "resscript/res_object.h"
#include "resscript/res_text.h"

namespace {

// Reads the list under name; out null gives the element count. The list
// operations build any length of text (no fixed area): lists beyond the
// classic 2048-byte area are simply kept whole.
template <typename T, typename Convert>
int ReadList(const char* value, T* out, int max, Convert convert) {
  // A null or empty value gives 0, whether or not out is null.
  if (!value || !*value) return 0;
  const std::vector<std::string> items = resscript::SplitCommaList(value);
  if (!out) return static_cast<int>(items.size());
  int stored = 0;
  for (const std::string& item : items) {
    // A max of 0 means no limit, so out must then hold as many elements as a null-out call
    // reports.
    if (max != 0 && stored >= max) break;
    out[stored++] = convert(item.c_str());
  }
  return stored;
}

template <typename T, typename Format>
std::string JoinList(const T* values, int count, Format format) {
  std::string text;
  // A null values pointer or a count of 0 or less gives empty text. For example, {1,2,3} becomes
  // "1,2,3".
  for (int i = 0; values && i < count; ++i) {
    if (i > 0) text += ',';
    text += format(values[i]);
  }
  return text;
}

}  // namespace

int CResObject::GetInt(const char* name, int* out, int def) {
  const char* value = GetString(name);
  // A missing member stores def and returns 0. A present one goes through atol, so non-numeric
  // text stores 0 yet still returns 1.
  if (out) *out = value ? static_cast<int>(std::atol(value)) : def;
  return value ? 1 : 0;
}

int CResObject::GetFloat(const char* name, double* out, double def) {
  const char* value = GetString(name);
  if (out) *out = value ? std::atof(value) : def;
  return value ? 1 : 0;
}

int CResObject::SetInt(const char* name, int value) { return SetString(name, std::to_string(value).c_str()); }

int CResObject::SetFloat(const char* name, double value) {
  // FormatLikeGcvt decides the stored text. SetFloatArray uses the same formatter for each
  // element, so single and list values read back alike.
  return SetString(name, resscript::FormatLikeGcvt(value).c_str());
}

int CResObject::GetIntArray(const char* name, int* out, int max) {
  return ReadList(GetString(name), out, max, [](const char* s) { return static_cast<int>(std::atol(s)); });
}

int CResObject::GetFloatArray(const char* name, double* out, int max) {
  return ReadList(GetString(name), out, max, [](const char* s) { return std::atof(s); });
}

int CResObject::GetByteArray(const char* name, char* out, int max) {
  // Each item goes through atoi and is then narrowed to char, so values outside the char range do
  // not keep their number.
  return ReadList(GetString(name), out, max, [](const char* s) { return static_cast<char>(std::atoi(s)); });
}

int CResObject::SetIntArray(const char* name, const int* values, int count) {
  return SetString(name, JoinList(values, count, [](int v) { return std::to_string(v); }).c_str());
}

int CResObject::SetFloatArray(const char* name, const double* values, int count) {
  return SetString(name, JoinList(values, count, resscript::FormatLikeGcvt).c_str());
}

int CResObject::SetByteArray(const char* name, const unsigned char* values, int count) {
  // Bytes are written as unsigned decimals from 0 to 255, which GetByteArray reads back through
  // atoi.
  return SetString(name, JoinList(values, count, [](unsigned char v) { return std::to_string(v); }).c_str());
}
