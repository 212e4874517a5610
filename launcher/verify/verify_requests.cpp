/*
 * Builds the four verification GET addresses from percent-encoded fields, checks typed input, and
 * reads the service's JSON reply. It also runs the one-second countdown of a send button.
 * VerifyRequestUrl picks the path by message id and joins it to the base with Join.
 */
#include "verify/verify_requests.h"
#include "json/jsonv.h"

namespace {

std::string Join(std::string base, const std::string& path) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

}  // namespace

std::string VerifyRequestUrl(const std::string& base, int message, const VerifyFields& f) {
  if (base.empty()) return std::string();
  const std::string phone = PercentEncode(f.phone), mail = PercentEncode(f.mail), code = PercentEncode(f.code),
                    account = PercentEncode(f.account), language = PercentEncode(f.language);
  switch (message) {
    case kVerifySendPhoneCode:
      return Join(base, "/sms/smssend/?phone=" + phone + "&id=298340&uin=" + account);
    case kVerifySendMailCode:
      return Join(base, "/email/emailsend/?email=" + mail + "&long=" + language + "&uin=" + account + "&checktype=2");
    case kVerifyCheckPhoneCode:
      return Join(base, "/sms/smsverify/?phone=" + phone + "&verify_code=" + code + "&uin=" + account);
    case kVerifyCheckMailCode:
      return Join(
          base, "/email/emailverify/?email=" + mail + "&long=" + language + "&uin=" + account + "&verify_code=" + code);
    default:
      return std::string();
  }
}

bool IsDigitString(const std::wstring& text) {
  if (text.empty()) return false;
  for (const wchar_t c : text)
    if (c < L'0' || c > L'9') return false;
  return true;
}

bool IsMailAddress(const std::wstring& text) { return text.find(L'@') != std::wstring::npos; }

bool IsVerifySuccess(const std::string& body) {
  jsonv::Object reply;
  if (!reply.parse(body) || !reply.has<jsonv::Number>("code")) return false;
  return reply.get<jsonv::Number>("code") == 0;
}

void SendCountdown::Start() {
  remaining_ = kSeconds;
  sendAllowed_ = false;
}

// After Start, the 60th tick brings remaining from 1 to 0 and returns true, once. Later ticks
// return false at once until the next Start.
bool SendCountdown::Tick() {
  if (sendAllowed_) return false;
  if (remaining_ > 0) --remaining_;
  if (remaining_ > 0) return false;
  sendAllowed_ = true;
  return true;
}
