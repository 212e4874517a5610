/*
 * Implements the token protector with Windows data protection. The sealed bytes from
 * CryptProtectData are stored as Base64 text, and Unprotect reverses both steps. LocalBlob frees
 * the buffer each call returns, and a single function-local instance serves every caller.
 */
#include <windows.h>
#include <wincrypt.h>

#include "account/token_protector.h"
#include "codecs/base64.h"

namespace {

// Frees the output blob of the data-protection calls.
struct LocalBlob {
  DATA_BLOB blob = {0, nullptr};
  ~LocalBlob() {
    if (blob.pbData != nullptr) ::LocalFree(blob.pbData);
  }
};

// The blob points into the string's own bytes without copying, so it is valid only while that
// string lives unchanged; the protection calls only read it.
DATA_BLOB In(const std::string& bytes) {
  DATA_BLOB blob;
  blob.cbData = static_cast<DWORD>(bytes.size());
  blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
  return blob;
}

class UserProtection : public TokenProtector {
 public:
  std::string Protect(const std::string& text) const override {
    DATA_BLOB plain = In(text);
    LocalBlob out;
    // CRYPTPROTECT_UI_FORBIDDEN keeps the call from showing any prompt; a failure gives the empty
    // text that Protect documents.
    if (!::CryptProtectData(&plain, L"Tessaria sign-in", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out.blob))
      return std::string();
    // Base64 turns the binary sealed bytes into text that can sit in an INI value.
    return Base64Encode(std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData));
  }

  bool Unprotect(const std::string& protectedText, std::string* text) const override {
    const std::string bytes = Base64Decode(protectedText);
    // Text that decodes to nothing is refused before Windows is asked.
    if (bytes.empty()) return false;
    DATA_BLOB sealed = In(bytes);
    LocalBlob out;
    if (!::CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
      return false;
    text->assign(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
    return true;
  }
};

}  // namespace

const TokenProtector& UserDataProtection() {
  // Built on first use and shared by every caller.
  static const UserProtection protection;
  return protection;
}
