#pragma once
// Protection of the sign-in token a registration leaves in "./configload.ini".
// The Windows build uses the user's data protection (CryptProtectData), so
// that another user or a copy of the game folder on another computer cannot
// reuse the token; tests give a protector of their own.
#include <string>

class TokenProtector {
 public:
  virtual ~TokenProtector() = default;
  // The protected form of text as INI-safe text; empty when it cannot be made.
  virtual std::string Protect(const std::string& text) const = 0;
  // False when the protected form cannot be opened here (another user or
  // computer, or damaged).
  virtual bool Unprotect(const std::string& protectedText, std::string* text) const = 0;
};

// The Windows user's data protection (Windows build only).
const TokenProtector& UserDataProtection();
