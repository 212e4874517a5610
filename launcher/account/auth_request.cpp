/*
 * Turns the player's sign-in inputs into the account service's request. InitAuthRequest sets the
 * members every request shares, SignInRequest adds the password or question members, and
 * SerializeAuthRequest writes the JSON envelope. Both signatures are MD5 hex digests of texts
 * joined without separators and ending in a salt, so the order of the members and their decimal
 * forms must not change.
 */
#include "account/auth_request.h"

#include <cstdlib>

#include "codecs/md5.h"
#include "json/jsonv.h"

namespace {

// std::atol reads leading decimal digits and stops at the first other character, so "12ab" gives
// 12 and "" or "abc" give 0; the long is then narrowed to 32 bits.
std::int32_t DecimalInt(const std::string& text) { return static_cast<std::int32_t>(std::atol(text.c_str())); }

}  // namespace

AuthRequest InitAuthRequest(const std::string& apiid, const std::string& versionInit, const std::string& deviceId) {
  AuthRequest request;
  request.apiid = DecimalInt(apiid);
  request.cltversion = DecimalInt(versionInit);
  request.deviceId = deviceId;
  return request;
}

std::string QuestionSignature(const AuthRequest& request, std::int32_t questionNumber, const std::string& account,
                              const std::string& answer, const std::string& questionSalt) {
  // Example: device "D", apiid 7, cltversion 3, question 9018, account "42", answer "x" and salt
  // "S" are hashed as "D73901842xS".
  return Md5Hex(request.deviceId + std::to_string(request.apiid) + std::to_string(request.cltversion) +
                std::to_string(questionNumber) + account + answer + questionSalt);
}

AuthRequest SignInRequest(AuthRequest request, const LoginInputs& inputs, const AuthSalts& salts) {
  const std::int64_t number = AccountNumber(inputs.account);
  if (inputs.mode == 1) {
    request.kind = kAuthPassword;
    request.uin = number;
    request.passwd = inputs.secret;
  } else {
    request.kind = kAuthQuestion;
    request.questionUin = static_cast<std::uint32_t>(number);  // ValidateLogin keeps it within 32 bits
    request.key = std::to_string(inputs.questionNumber);
    request.value = PercentEncode(inputs.secret);
    // The signature uses the answer as typed, while value carries its percent-encoded form.
    request.questionAuth =
        QuestionSignature(request, inputs.questionNumber, inputs.account, inputs.secret, salts.question);
  }
  return request;
}

std::string SerializeAuthRequest(const AuthRequest& request, std::uint32_t time, const std::string& envelopeSalt) {
  jsonv::Object nested;
  nested.import("apiid", request.apiid);
  nested.import("DeviceID", request.deviceId);
  nested.import("cltversion", request.cltversion);
  std::string name;
  // target is tested before kind, so a "reg" target always sends only passwd, whatever the kind.
  if (request.target == "reg") {
    name = "reg";
    nested.import("passwd", request.passwd);
  } else if (request.kind == kAuthQuestion) {
    name = "question_auth";
    nested.import("uin", request.questionUin);
    nested.import("key", request.key);
    nested.import("value", request.value);
    nested.import("auth", request.questionAuth);
  } else if (request.kind == kAuthToken) {
    name = "authinfo_auth";
    nested.import("token", request.token);
  } else {
    name = "passwd_auth";
    nested.import("uin", request.uin);
    nested.import("passwd", request.passwd);
  }
  jsonv::Object envelope;
  envelope.import("source", request.source);
  envelope.import("time", time);
  envelope.import("auth", Md5Hex("source=" + request.source + "&target=" + request.target +
                                 "&time=" + std::to_string(time) + envelopeSalt));
  envelope.import("target", request.target);
  envelope.import(name, nested);
  return envelope.json();
}
