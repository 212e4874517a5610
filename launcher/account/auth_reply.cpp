#include "account/auth_reply.h"

#include <cmath>

#include "account/login_rules.h"
#include "jsonv.h"
#include "services/reply_field_cipher.h"

namespace {

constexpr std::int64_t kOverseasOffset = 1000000000;

bool ReadObject(const std::string& cipherText, const std::string& iv, jsonv::Object* object) {
  std::string plain;
  if (!DecryptReplyField(cipherText, iv, &plain)) return false;
  return object->parse(plain);
}

std::string Text(const jsonv::Object& object, const char* key) {
  return object.has<jsonv::String>(key) ? object.get<jsonv::String>(key) : std::string();
}

// Whole numbers as the service writes them; a fraction is cut.
std::string WholeNumber(double number) {
  return std::to_string(static_cast<long long>(std::trunc(number)));
}

}  // namespace

AuthReply ParseAuthReply(const std::string& body, bool registerMode) {
  AuthReply reply;
  jsonv::Object object;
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
      for (const int exists : kAccountExistsCodes) {
        if (code == exists) reply.ok = reply.accountExists = true;
      }
    }
    reply.errorText = Text(object, "msg");
    return reply;
  }
  const std::string iv = Text(object, "iv");
  jsonv::Object authinfo;
  if (ReadObject(Text(object, "authinfo"), iv, &authinfo)) {
    if (authinfo.has<jsonv::Number>("Uin")) {
      reply.uin = WholeNumber(authinfo.get<jsonv::Number>("Uin"));
      reply.openText += "Uin=" + reply.uin + "&";
    }
    if (authinfo.has<jsonv::String>("token")) reply.openText += "token=" + authinfo.get<jsonv::String>("token") + "&";
    if (authinfo.has<jsonv::String>("sign")) reply.openText += "sign=" + authinfo.get<jsonv::String>("sign");
  }
  jsonv::Object baseinfo;
  if (ReadObject(Text(object, "baseinfo"), iv, &baseinfo)) {
    if (baseinfo.has<jsonv::Number>("LastLoginTime"))
      reply.lastLoginTime = static_cast<std::int64_t>(baseinfo.get<jsonv::Number>("LastLoginTime"));
    if (baseinfo.has<jsonv::Boolean>("isloginsafeverify"))
      reply.isLoginSafeVerify = baseinfo.get<jsonv::Boolean>("isloginsafeverify");
  }
  return reply;
}

std::string AccountFromUin(const std::string& uin, bool overseas) {
  if (!overseas) return uin;
  const std::int64_t number = AccountNumber(uin);
  if (number > kOverseasOffset) return std::to_string(number - kOverseasOffset);
  return uin;
}

std::string GameListAccount(const std::string& account, bool overseas) {
  if (!overseas || account.empty()) return account;
  return std::to_string(AccountNumber(account) + kOverseasOffset);
}
