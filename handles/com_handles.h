#pragma once
// Owned COM objects: interface pointers, BSTR texts and the calling thread's
// COM apartment.
#include <windows.h>
#include <oleauto.h>
#include <ole2.h>

// A COM interface pointer released when it goes.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return ptr_; }
  T* get() const { return ptr_; }
  // For the functions that return an interface through a pointer: releases
  // what is held first.
  T** out() {
    reset();
    return &ptr_;
  }
  void** out_void() { return reinterpret_cast<void**>(out()); }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() {
    if (ptr_) ptr_->Release();
    ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

class BstrText {
 public:
  explicit BstrText(const wchar_t* text) : text_(SysAllocString(text)) {}
  ~BstrText() { SysFreeString(text_); }
  BstrText(const BstrText&) = delete;
  BstrText& operator=(const BstrText&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// COM initialised for the calling thread (multithreaded model) for the scope.
class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// OLE initialised for the calling thread (single-threaded apartment, what
// hosted controls such as the web browser need) for the scope.
class OleApartment {
 public:
  OleApartment() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleApartment() {
    if (ok_) OleUninitialize();
  }
  OleApartment(const OleApartment&) = delete;
  OleApartment& operator=(const OleApartment&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};
