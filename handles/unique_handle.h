#pragma once
// The owning class behind every handle wrapper of the tree: holds one handle
// and gives it back to its owner's release function when it goes. Movable,
// not copyable. Portable: a traits type names the handle type, its empty
// value, when a value holds something and how it is released.
//
//   struct Traits {
//     using Type = ...;
//     static Type Empty();
//     static bool Valid(Type value);
//     static void Close(Type value);
//   };
#include <utility>

template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() = default;
  explicit UniqueHandle(Type value) : value_(value) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Type get() const { return value_; }
  bool valid() const { return Traits::Valid(value_); }
  explicit operator bool() const { return valid(); }

  // Closes what is held and holds value instead.
  void reset(Type value = Traits::Empty()) {
    const Type old = std::exchange(value_, value);
    if (Traits::Valid(old)) Traits::Close(old);
  }
  // Gives up ownership without closing.
  Type release() { return std::exchange(value_, Traits::Empty()); }
  // For functions that return a handle through a pointer: closes what is held.
  Type* out() {
    reset();
    return &value_;
  }

 private:
  Type value_ = Traits::Empty();
};
