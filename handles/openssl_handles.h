#pragma once
// OpenSSL objects of the release signing and the digests: keys, digest
// contexts, key-generation contexts and memory BIOs, each freed by its own
// function. Portable.
#include <openssl/bio.h>
#include <openssl/evp.h>

#include "handles/unique_handle.h"

namespace handles_detail {

template <typename T, void (*Free)(T*)>
struct OpenSslTraits {
  using Type = T*;
  static Type Empty() { return nullptr; }
  static bool Valid(Type value) { return value != nullptr; }
  static void Close(Type value) { Free(value); }
};

inline void FreeBio(BIO* bio) { BIO_free(bio); }

}  // namespace handles_detail

using EvpKey = UniqueHandle<handles_detail::OpenSslTraits<EVP_PKEY, EVP_PKEY_free>>;
using EvpDigestContext = UniqueHandle<handles_detail::OpenSslTraits<EVP_MD_CTX, EVP_MD_CTX_free>>;
using EvpKeyContext = UniqueHandle<handles_detail::OpenSslTraits<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MemoryBio = UniqueHandle<handles_detail::OpenSslTraits<BIO, handles_detail::FreeBio>>;
