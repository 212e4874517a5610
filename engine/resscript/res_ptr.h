#pragma once
// Owning pointers of the resource-script objects: each releases its one
// reference when it goes.
#include <memory>

struct ResRelease {
  template <typename T>
  void operator()(T* object) const {
    if (object) object->Release();
  }
};

template <typename T>
using ResPtr = std::unique_ptr<T, ResRelease>;
