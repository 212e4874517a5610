// jsonv: the small JSON value library of the launcher and the engine.
//
// It works on byte strings and never checks or converts character encodings,
// so UTF-8 (or GBK) text passes through unchanged.
//
// Building:
//   jsonv::Object o;
//   o.import("name", "x");              // store a copy under a key (replaces)
//   o << "count" << 3;                  // stream-style: a string becomes the
//                                       // pending key, the next value is
//                                       // stored under it
//   jsonv::Array a;
//   a.append(1) << 2 << "three";        // append (operator<< is the same)
//   o.import("list", a);
//
// Reading (test with has<T> before get<T>):
//   if (o.has<jsonv::Number>("count")) double n = o.get<jsonv::Number>("count");
//   a.get<jsonv::Object>(0)
//
// Kinds used as type arguments: Number (double), String (std::string),
// Boolean (bool), Array, Object.
//
// A failed check (asking for a missing key, a wrong kind, an index past the
// end) writes "[JSONV] expression '<check>' failed at <file>:<line> -> " and a
// line feed to standard error and hands back a default value: 0, an empty
// string, false or an empty container. Nothing throws.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace jsonv {

class Array;
class Object;

using Number = double;
using String = std::string;
using Boolean = bool;

// The numeric codes are part of the model (0 to 6).
enum class Kind { Number = 0, String = 1, Boolean = 2, Null = 3, Array = 4, Object = 5, Invalid = 6 };

class Value {
 public:
  Value();                // invalid: holds nothing yet (written as null)
  Value(std::nullptr_t);  // null
  Value(double number);
  template <typename T,
            typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value, int>::type = 0>
  Value(T integer) : Value(static_cast<double>(integer)) {}
  Value(bool boolean);
  Value(const char* text);  // a null pointer gives the empty string
  Value(std::string text);
  Value(const Array& array);
  Value(Array&& array);
  Value(const Object& object);
  Value(Object&& object);
  Value(const void*) = delete;  // no pointer may silently become a boolean

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }

  // T is one of Number, String, Boolean, Array, Object.
  template <typename T>
  bool is() const;
  template <typename T>
  const T& get() const;

 private:
  void reset();

  Kind kind_ = Kind::Invalid;
  double number_ = 0;
  bool boolean_ = false;
  std::string string_;
  std::unique_ptr<Array> array_;
  std::unique_ptr<Object> object_;
};

class Array {
 public:
  Array& append(const Value& value);
  Array& append(Value&& value);
  Array& operator<<(const Value& value) { return append(value); }
  Array& operator<<(Value&& value) { return append(std::move(value)); }

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  // T is one of Number, String, Boolean, Array, Object.
  template <typename T>
  const T& get(std::size_t i) const;
  const std::vector<Value>& values() const { return values_; }

  std::string json() const;

 private:
  std::vector<Value> values_;
};

class Object {
 public:
  // Stores a copy under the key, replacing an existing value; clears the
  // pending key.
  void import(const std::string& key, const Value& value);
  void import(const std::string& key, Value&& value);
  // Stream-style building: with no pending key the value must be a string and
  // becomes the pending key (an empty string leaves no key pending); with a
  // pending key the value is stored under it.
  Object& operator<<(const Value& value);

  // T is one of Number, String, Boolean, Array.
  template <typename T>
  bool has(const std::string& key) const;
  template <typename T>
  const T& get(const std::string& key) const;

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  // Members in byte order of their keys.
  const std::map<std::string, Value>& members() const { return members_; }

  // Reads an object from the start of the text (anything after it is
  // ignored). The previous content is dropped; on failure the object keeps
  // what was read before the fault. Containers nested more than 512 levels
  // deep (this object included) make the parse fail.
  bool parse(const std::string& text);
  std::string json() const;

 private:
  std::map<std::string, Value> members_;  // std::string orders keys byte-wise
  std::string pendingKey_;
};

// Explicit specializations live in the library.
template <>
bool Value::is<Number>() const;
template <>
bool Value::is<String>() const;
template <>
bool Value::is<Boolean>() const;
template <>
bool Value::is<Array>() const;
template <>
bool Value::is<Object>() const;
template <>
const Number& Value::get<Number>() const;
template <>
const String& Value::get<String>() const;
template <>
const Boolean& Value::get<Boolean>() const;
template <>
const Array& Value::get<Array>() const;
template <>
const Object& Value::get<Object>() const;

extern template const Number& Array::get<Number>(std::size_t) const;
extern template const String& Array::get<String>(std::size_t) const;
extern template const Boolean& Array::get<Boolean>(std::size_t) const;
extern template const Array& Array::get<Array>(std::size_t) const;
extern template const Object& Array::get<Object>(std::size_t) const;

extern template bool Object::has<Number>(const std::string&) const;
extern template bool Object::has<String>(const std::string&) const;
extern template bool Object::has<Boolean>(const std::string&) const;
extern template bool Object::has<Array>(const std::string&) const;
extern template const Number& Object::get<Number>(const std::string&) const;
extern template const String& Object::get<String>(const std::string&) const;
extern template const Boolean& Object::get<Boolean>(const std::string&) const;
extern template const Array& Object::get<Array>(const std::string&) const;

}  // namespace jsonv
