#pragma once
// The signed request envelope of the account service ("/login/auth_security"):
// password, question and token sign-ins and the registration. Portable.
#include "codecs/percent_encoding.h"
#include <cstdint>
#include <string>

#include "account/login_rules.h"

enum AuthKind { kAuthPassword = 0, kAuthQuestion = 1, kAuthToken = 2 };

struct AuthRequest {
  std::string source = "tess_pebblet";
  std::string target = "auth";  // "auth" sign-in, "reg" registration
  int kind = kAuthPassword;
  std::int64_t uin = 0;           // kind 0
  std::string passwd;             // kind 0 and registration
  std::uint32_t questionUin = 0;  // kind 1
  std::string key;                // kind 1: question number in decimal
  std::string value;              // kind 1: the answer, percent-encoded
  std::string questionAuth;       // kind 1
  std::string token;              // kind 2
  std::int32_t apiid = 0;
  std::int32_t cltversion = 0;
  std::string deviceId;
};

// The two salts shared with the account service (32 lower-case hex digits).
struct AuthSalts {
  std::string envelope;
  std::string question;
};

// source, target "auth", apiid and cltversion (decimal texts read as numbers,
// 0 when they are none) and the device identifier.
AuthRequest InitAuthRequest(const std::string& apiid, const std::string& versionInit, const std::string& deviceId);

// PercentEncode: codecs/percent_encoding.h.

// A sign-in of the inputs' mode (they passed ValidateLogin): kind 0 with the
// account number and the password, or kind 1 with the account as a 32-bit
// number, the question number, the encoded answer and the question's
// signature. questionNumber is the number of the question chosen.
AuthRequest SignInRequest(AuthRequest base, const LoginInputs& inputs, const AuthSalts& salts);

// Md5Hex of deviceId + apiid + cltversion + questionNumber (all decimal) +
// account + answer + the question salt.
std::string QuestionSignature(const AuthRequest& request, std::int32_t questionNumber, const std::string& account,
                              const std::string& answer, const std::string& questionSalt);

// The envelope as JSON: "source", "time", "auth" (Md5Hex of "source=" +
// source + "&target=" + target + "&time=" + time + the envelope salt),
// "target" and one nested object by target and kind: "passwd_auth",
// "question_auth", "authinfo_auth" or "reg".
std::string SerializeAuthRequest(const AuthRequest& request, std::uint32_t time, const std::string& envelopeSalt);
