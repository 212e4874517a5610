#pragma once
#include <string>

// Deciphers a protected field of the account service's sign-in reply: the
// last v characters of cipherText move to its front (v = the decimal number
// written by the digits of rotationDigits, other characters ignored), the
// result is Base64-decoded and deciphered with AES-256-CBC under the reply key
// and IV of CurrentCipherSettings(). Trailing padding bytes of value p are
// removed when all p of them agree; when they disagree the whole output is
// discarded (empty text, still success). The plain text ends at its first zero
// byte.
//
// Fails (false, plainText untouched) for an empty cipher text or digit string,
// or when v is larger than the cipher text.
bool DecryptReplyField(const std::string& cipherText, const std::string& rotationDigits, std::string* plainText);
