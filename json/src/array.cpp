// Building and reading an Array.
#include "json/jsonv.h"

#include <utility>

#include "json/src/check.h"
#include "json/src/defaults.h"
#include "json/src/writer.h"

namespace jsonv {

Array& Array::append(const Value& value) {
  values_.push_back(value);
  return *this;
}

Array& Array::append(Value&& value) {
  values_.push_back(std::move(value));
  return *this;
}

std::string Array::json() const { return detail::ArrayText(*this); }

// An index past the end writes the failed-check line and hands back the
// kind's default value.
template <typename T>
const T& Array::get(std::size_t i) const {
  if (!JSONV_CHECK(i < size())) return detail::DefaultOf<T>();
  return values_[i].get<T>();
}

template const Number& Array::get<Number>(std::size_t) const;
template const String& Array::get<String>(std::size_t) const;
template const Boolean& Array::get<Boolean>(std::size_t) const;
template const Array& Array::get<Array>(std::size_t) const;
template const Object& Array::get<Object>(std::size_t) const;

}  // namespace jsonv
