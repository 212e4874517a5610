// The value model: construction, deep copies and typed reads of a Value.
#include "json/jsonv.h"

#include <utility>

#include "json/src/check.h"
#include "json/src/defaults.h"

namespace jsonv {

using detail::DefaultOf;

// Kind stays Invalid and every field keeps its initialiser; the writer prints such a value as
// null, and is<T> is false for every T.
Value::Value() = default;
Value::Value(std::nullptr_t) : kind_(Kind::Null) {}
Value::Value(double number) : kind_(Kind::Number), number_(number) {}
Value::Value(bool boolean) : kind_(Kind::Boolean), boolean_(boolean) {}
// Building a std::string from a null pointer is undefined, so the pointer is tested first: a null
// const char* gives "".
Value::Value(const char* text) : kind_(Kind::String), string_(text != nullptr ? text : "") {}
Value::Value(std::string text) : kind_(Kind::String), string_(std::move(text)) {}
// Each Value owns its container alone through its unique_ptr, so copying an Array here copies
// every element, nested containers included.
Value::Value(const Array& array) : kind_(Kind::Array), array_(std::make_unique<Array>(array)) {}
Value::Value(Array&& array) : kind_(Kind::Array), array_(std::make_unique<Array>(std::move(array))) {}
Value::Value(const Object& object) : kind_(Kind::Object), object_(std::make_unique<Object>(object)) {}
Value::Value(Object&& object) : kind_(Kind::Object), object_(std::make_unique<Object>(std::move(object))) {}

// Only the field that belongs to the kind is copied; the rest keep their initialisers. The
// container cases dereference the source's pointer, which the constructors set whenever the kind
// is Array or Object.
Value::Value(const Value& other) : kind_(other.kind_) {
  switch (other.kind_) {
    case Kind::Number:
      number_ = other.number_;
      break;
    case Kind::String:
      string_ = other.string_;
      break;
    case Kind::Boolean:
      boolean_ = other.boolean_;
      break;
    case Kind::Null:
    case Kind::Invalid:
      break;
    case Kind::Array:
      array_ = std::make_unique<Array>(*other.array_);
      break;
    case Kind::Object:
      object_ = std::make_unique<Object>(*other.object_);
      break;
    default:
      // A kind that no build of this library knows: copy nothing.
      JSONV_CHECK(!"not implemented");
      kind_ = Kind::Invalid;
      break;
  }
}

// A moved-from value is left invalid, never as a container kind without its
// container.
Value::Value(Value&& other) noexcept
    : kind_(other.kind_),
      number_(other.number_),
      boolean_(other.boolean_),
      string_(std::move(other.string_)),
      array_(std::move(other.array_)),
      object_(std::move(other.object_)) {
  // Without this the source would keep kind Array or Object with a null pointer, and a later get
  // of that kind would dereference it.
  other.reset();
}

Value& Value::operator=(const Value& other) {
  // The copy is made before anything of this value is released, so a source nested inside this
  // value's own container is still intact while it is read.
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    kind_ = other.kind_;
    number_ = other.number_;
    boolean_ = other.boolean_;
    string_ = std::move(other.string_);
    array_ = std::move(other.array_);
    object_ = std::move(other.object_);
    other.reset();
  }
  return *this;
}

Value::~Value() = default;

void Value::reset() {
  kind_ = Kind::Invalid;
  number_ = 0;
  boolean_ = false;
  string_.clear();
  array_.reset();
  object_.reset();
}

// is<T> compares the kind only; a Null or Invalid value is none of the five kinds.
template <>
bool Value::is<Number>() const {
  return kind_ == Kind::Number;
}
template <>
bool Value::is<String>() const {
  return kind_ == Kind::String;
}
template <>
bool Value::is<Boolean>() const {
  return kind_ == Kind::Boolean;
}
template <>
bool Value::is<Array>() const {
  return kind_ == Kind::Array;
}
template <>
bool Value::is<Object>() const {
  return kind_ == Kind::Object;
}

// A read of the wrong kind writes the failed-check line and hands back the
// kind's default value instead of crashing.
template <>
const Number& Value::get<Number>() const {
  // The reference points into this value and stays good only while the value is neither assigned,
  // moved from nor destroyed; a failed check returns the shared default instead.
  return JSONV_CHECK(is<Number>()) ? number_ : DefaultOf<Number>();
}

template <>
const String& Value::get<String>() const {
  return JSONV_CHECK(is<String>()) ? string_ : DefaultOf<String>();
}

template <>
const Boolean& Value::get<Boolean>() const {
  return JSONV_CHECK(is<Boolean>()) ? boolean_ : DefaultOf<Boolean>();
}

template <>
const Array& Value::get<Array>() const {
  return JSONV_CHECK(is<Array>()) ? *array_ : DefaultOf<Array>();
}

template <>
const Object& Value::get<Object>() const {
  return JSONV_CHECK(is<Object>()) ? *object_ : DefaultOf<Object>();
}

}  // namespace jsonv
