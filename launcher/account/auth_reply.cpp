/*
 * Turns a login server's reply body into an AuthReply. A missing or non-number "code" fails the
 * reply. A non-zero code fails it too, unless register mode accepts an account-exists code, and
 * "msg" is kept only if it can be shown. With code 0, "authinfo" and "baseinfo" are each decrypted
 * with the shared "iv" and parsed. A field that fails a range or character check refuses the whole
 * reply, while one that does not decrypt or parse is skipped. The last two functions move an
 * account number between its plain and overseas forms by a fixed offset.
 */
#include "account/auth_reply.h"

#include <cmath>

#include "account/login_rules.h"
#include "json/jsonv.h"
#include "services/crypto/reply_field_cipher.h"

namespace {

// Example: an overseas uin of 1000000123 maps to account 123.
constexpr std::int64_t kOverseasOffset = 1000000000;

std::string Text(const jsonv::Object& object, const char* key) {
  // Checking has first means a missing or non-string field gives "" without writing a failed-check
  // line.
  return object.has<jsonv::String>(key) ? object.get<jsonv::String>(key) : std::string();
}

// A whole number from low to high, converted only once it is known to fit
// (a double beyond the range of the integer type has no defined conversion).
bool WholeNumberIn(double number, std::int64_t low, std::int64_t high, std::int64_t* value) {
  // Rejects NaN, infinities and fractions such as 12.5. The range is compared as doubles before
  // the cast, because casting an out-of-range double has no defined result.
  if (!std::isfinite(number) || number != std::floor(number)) return false;
  if (number < static_cast<double>(low) || number > static_cast<double>(high)) return false;
  *value = static_cast<std::int64_t>(number);
  return true;
}

bool IsTokenCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '+' || c == '/';
}

// The length limit comes first, then every byte must be in the token set. An empty string passes.
bool IsTokenText(const std::string& text, std::size_t maxChars) {
  if (text.size() > maxChars) return false;
  for (const char c : text) {
    if (!IsTokenCharacter(c)) return false;
  }
  return true;
}

// A message the notice line may show: short, valid UTF-8, no control
// characters.
bool IsShowableMessage(const std::string& text) {
  if (text.size() > kMaxMessageBytes) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // The lead byte fixes the sequence length. C0, C1 and F5 up are refused as leads, and so are
    // ASCII controls and DEL. For example, C3 A9 has length 2 and A9 & 0xC0 == 0x80, so it is
    // accepted.
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Everything of a reply that failed a check is dropped: no account, no open text.
AuthReply Refused() {
  AuthReply reply;
  reply.ok = false;
  return reply;
}

}  // namespace

bool ReadAuthInfo(const std::string& plain, AuthReply* reply) {
  jsonv::Object authinfo;
  // Text that does not parse is not a refusal: nothing is read and the reply stands. Fields of the
  // wrong kind are ignored as well.
  if (!authinfo.parse(plain)) return true;
  if (authinfo.has<jsonv::Number>("Uin")) {
    std::int64_t uin = 0;
    // Must be whole and from 1 to kMaxReplyUin. For example, 123.0 becomes "123" and "Uin=123&" is
    // added to openText.
    if (!WholeNumberIn(authinfo.get<jsonv::Number>("Uin"), 1, kMaxReplyUin, &uin)) return false;
    reply->uin = std::to_string(uin);
    reply->openText += "Uin=" + reply->uin + "&";
  }
  if (authinfo.has<jsonv::String>("token")) {
    const std::string& token = authinfo.get<jsonv::String>("token");
    if (!IsTokenText(token, kMaxTokenChars)) return false;
    reply->openText += "token=" + token + "&";
  }
  if (authinfo.has<jsonv::String>("sign")) {
    const std::string& sign = authinfo.get<jsonv::String>("sign");
    if (!IsTokenText(sign, kMaxSignChars)) return false;
    reply->openText += "sign=" + sign;
  }
  return true;
}

bool ReadBaseInfo(const std::string& plain, AuthReply* reply) {
  jsonv::Object baseinfo;
  if (!baseinfo.parse(plain)) return true;
  if (baseinfo.has<jsonv::Number>("LastLoginTime") &&
      !WholeNumberIn(baseinfo.get<jsonv::Number>("LastLoginTime"), 0, kMaxReplyUin, &reply->lastLoginTime)) {
    return false;
  }
  if (baseinfo.has<jsonv::Boolean>("isloginsafeverify"))
    reply->isLoginSafeVerify = baseinfo.get<jsonv::Boolean>("isloginsafeverify");
  return true;
}

AuthReply ParseAuthReply(const std::string& body, bool registerMode) {
  AuthReply reply;
  jsonv::Object object;
  // A failed parse can leave the members read before the error, so the object is emptied. The
  // reply then fails for lack of a code.
  if (!object.parse(body)) object = jsonv::Object();  // malformed: a reply without a code
  reply.ok = true;
  if (!object.has<jsonv::Number>("code")) {
    reply.ok = false;
    return reply;
  }
  const double code = object.get<jsonv::Number>("code");
  if (code != 0) {
    reply.ok = false;
    if (registerMode) {
      // In register mode, a code listed in kAccountExistsCodes makes the reply ok with
      // accountExists set. The message is still read below.
      for (const int exists : kAccountExistsCodes) {
        if (code == exists) reply.ok = reply.accountExists = true;
      }
    }
    const std::string message = Text(object, "msg");
    // A message that is too long, not valid UTF-8 or has control bytes is dropped, leaving
    // errorText at its default.
    if (IsShowableMessage(message)) reply.errorText = message;
    return reply;
  }
  const std::string iv = Text(object, "iv");
  std::string plain;
  // Both fields use the same iv. A refusal returns a fresh reply, discarding the uin and openText
  // already filled in.
  if (DecryptReplyField(Text(object, "authinfo"), iv, &plain) && !ReadAuthInfo(plain, &reply)) return Refused();
  plain.clear();
  if (DecryptReplyField(Text(object, "baseinfo"), iv, &plain) && !ReadBaseInfo(plain, &reply)) return Refused();
  return reply;
}

std::string AccountFromUin(const std::string& uin, bool overseas) {
  // The offset is removed only when the number is strictly above it. Otherwise the uin is returned
  // as it was given.
  if (!overseas) return uin;
  const std::int64_t number = AccountNumber(uin);
  if (number > kOverseasOffset) return std::to_string(number - kOverseasOffset);
  return uin;
}

std::string GameListAccount(const std::string& account, bool overseas) {
  // An empty account stays empty instead of gaining the offset.
  if (!overseas || account.empty()) return account;
  return std::to_string(AccountNumber(account) + kOverseasOffset);
}
