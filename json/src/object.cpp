// Building and reading an Object.
#include "json/jsonv.h"

#include <utility>

#include "json/src/check.h"
#include "json/src/defaults.h"
#include "json/src/parser.h"
#include "json/src/writer.h"

namespace jsonv {

void Object::import(const std::string& key, const Value& value) { import(key, Value(value)); }

void Object::import(const std::string& key, Value&& value) {
  members_[key] = std::move(value);
  pendingKey_.clear();
}

Object& Object::operator<<(const Value& value) {
  if (pendingKey_.empty()) {
    // A value that is not a string cannot name a member: reading it as a
    // string fails its check and gives the empty text, so it is dropped.
    pendingKey_ = value.get<String>();
  } else {
    import(pendingKey_, value);
  }
  return *this;
}

template <typename T>
bool Object::has(const std::string& key) const {
  const auto found = members_.find(key);
  return found != members_.end() && found->second.is<T>();
}

// A missing key or a value of another kind writes the failed-check line and
// hands back the kind's default value (callers test with has<T> first).
template <typename T>
const T& Object::get(const std::string& key) const {
  JSONV_CHECK(has<T>(key));
  const auto found = members_.find(key);
  if (found == members_.end()) return detail::DefaultOf<T>();
  return found->second.get<T>();  // a value of another kind fails its own check
}

// Reads into a fresh object first: the text may live inside this one.
bool Object::parse(const std::string& text) {
  Object read;
  const bool parsed = detail::ParseObject(text, read);
  *this = std::move(read);
  return parsed;
}

std::string Object::json() const { return detail::ObjectText(*this); }

template bool Object::has<Number>(const std::string&) const;
template bool Object::has<String>(const std::string&) const;
template bool Object::has<Boolean>(const std::string&) const;
template bool Object::has<Array>(const std::string&) const;
template const Number& Object::get<Number>(const std::string&) const;
template const String& Object::get<String>(const std::string&) const;
template const Boolean& Object::get<Boolean>(const std::string&) const;
template const Array& Object::get<Array>(const std::string&) const;

}  // namespace jsonv
