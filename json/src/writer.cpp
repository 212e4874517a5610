// The text form is fixed byte for byte because the statistics service reads
// it as it stands: one tab of indent per level, every value followed by
// ",\n", the comma after the last element of a container (and after the whole
// text) turned into a space, members in byte order of their keys.
//
// {"a": 1, "b": "x"} is written as
//   "{\n\t\"a\": 1,\n\t\"b\": \"x\" \n} \n"
#include "json/src/writer.h"

#include "json/src/escape_table.h"
#include "json/src/number_text.h"

namespace jsonv::detail {

namespace {

// Turns the comma of a trailing ",\n" into a space.
void DropLastComma(std::string& text) {
  if (text.size() > 2 && text[text.size() - 2] == ',') text[text.size() - 2] = ' ';
}

void WriteIndent(std::string& text, int depth) { text.append(static_cast<std::size_t>(depth), '\t'); }

void WriteValue(std::string& text, const Value& value, int depth, const std::string* key);

void WriteArray(std::string& text, const Array& array, int depth) {
  text += "[\n";
  for (const Value& element : array.values()) WriteValue(text, element, depth + 1, nullptr);
  DropLastComma(text);
  WriteIndent(text, depth);
  text += ']';
}

void WriteObject(std::string& text, const Object& object, int depth) {
  text += "{\n";
  for (const auto& member : object.members()) WriteValue(text, member.second, depth + 1, &member.first);
  DropLastComma(text);
  WriteIndent(text, depth);
  text += '}';
}

// Every member is written with its key, the empty key included.
void WriteValue(std::string& text, const Value& value, int depth, const std::string* key) {
  WriteIndent(text, depth);
  if (key != nullptr) {
    text += '"';
    AppendEscaped(text, *key);
    text += "\": ";
  }
  switch (value.kind()) {
    case Kind::Number:
      AppendNumber(text, value.get<Number>());
      break;
    case Kind::String:
      text += '"';
      AppendEscaped(text, value.get<String>());
      text += '"';
      break;
    case Kind::Boolean:
      text += value.get<Boolean>() ? "true" : "false";
      break;
    case Kind::Array:
      WriteArray(text, value.get<Array>(), depth);
      break;
    case Kind::Object:
      WriteObject(text, value.get<Object>(), depth);
      break;
    case Kind::Null:
    case Kind::Invalid:
    default:
      text += "null";
      break;
  }
  text += ",\n";
}

}  // namespace

// A container on its own is written like a value at depth 0 without a key;
// its trailing ",\n" becomes " \n" as well.
std::string ObjectText(const Object& object) {
  std::string text;
  WriteObject(text, object, 0);
  text += ",\n";
  DropLastComma(text);
  return text;
}

std::string ArrayText(const Array& array) {
  std::string text;
  WriteArray(text, array, 0);
  text += ",\n";
  DropLastComma(text);
  return text;
}

}  // namespace jsonv::detail
