#pragma once
#include <curl/curl.h>

// Owning wrappers of libcurl handles.

class CurlEasy {
 public:
  CurlEasy() : handle_(curl_easy_init()) {}
  ~CurlEasy() {
    if (handle_) curl_easy_cleanup(handle_);
  }
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
  CURL* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  CURL* handle_;
};

class CurlHeaderList {
 public:
  CurlHeaderList() = default;
  ~CurlHeaderList() { curl_slist_free_all(list_); }
  CurlHeaderList(const CurlHeaderList&) = delete;
  CurlHeaderList& operator=(const CurlHeaderList&) = delete;
  void Append(const char* line) { list_ = curl_slist_append(list_, line); }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// libcurl's global initialisation, done once for the process on first use
// and never undone while the process runs: per-transfer initialisation and
// clean-up is not safe while another thread (the pool worker, the window
// thread at start-up) may be transferring.
void EnsureCurlGlobalInit();

// TLS verification of peer and host against the Windows store plus the CA
// file of SetHttpCaFile (http_transfer.h), for a transfer made outside the
// functions there.
void ApplyTlsVerification(CURL* curl);
