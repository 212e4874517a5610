#pragma once
// Owned libcurl handles: the easy handle of a transfer, a multi handle, a
// share handle and a header list.
#include <curl/curl.h>

#include "handles/unique_handle.h"

struct CurlEasyTraits {
  using Type = CURL*;
  static Type Empty() { return nullptr; }
  static bool Valid(Type handle) { return handle != nullptr; }
  static void Close(Type handle) { curl_easy_cleanup(handle); }
};

// A new easy handle (empty when libcurl could not make one).
class CurlEasy : public UniqueHandle<CurlEasyTraits> {
 public:
  CurlEasy() : UniqueHandle(curl_easy_init()) {}
};

struct CurlMultiTraits {
  using Type = CURLM*;
  static Type Empty() { return nullptr; }
  static bool Valid(Type handle) { return handle != nullptr; }
  static void Close(Type handle) { curl_multi_cleanup(handle); }
};

// A new multi handle (empty when libcurl could not make one). Every easy
// handle added to it must be removed before it is cleaned up.
class CurlMulti : public UniqueHandle<CurlMultiTraits> {
 public:
  CurlMulti() : UniqueHandle(curl_multi_init()) {}
};

struct CurlShareTraits {
  using Type = CURLSH*;
  static Type Empty() { return nullptr; }
  static bool Valid(Type handle) { return handle != nullptr; }
  static void Close(Type handle) { curl_share_cleanup(handle); }
};

// A new share handle (empty when libcurl could not make one). Every easy
// handle that uses it must be gone before it is cleaned up.
class CurlShare : public UniqueHandle<CurlShareTraits> {
 public:
  CurlShare() : UniqueHandle(curl_share_init()) {}
};

class CurlHeaderList {
 public:
  CurlHeaderList() = default;
  ~CurlHeaderList() { curl_slist_free_all(list_); }
  CurlHeaderList(const CurlHeaderList&) = delete;
  CurlHeaderList& operator=(const CurlHeaderList&) = delete;
  void Append(const char* line) {
    // On failure curl_slist_append returns null and leaves the list as it was.
    if (curl_slist* longer = curl_slist_append(list_, line)) list_ = longer;
  }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};
