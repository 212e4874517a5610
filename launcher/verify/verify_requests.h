// The verification service's four requests, the input rules of the
// verification dialog and how a reply is read. No Windows header.
//
// Every value goes into the query percent-encoded (UTF-8 bytes, everything
// but letters, digits and "-_.~" as %XX), so a typed "&", "=", "#" or space
// cannot add or change a parameter.
#pragma once
#include <string>
#include "codecs/percent_encoding.h"
#include "services/net/launcher_messages.h"

// The values of one request, UTF-8 as typed.
struct VerifyFields {
  std::string phone;
  std::string mail;
  std::string code;
  std::string account;
  std::string language;  // the launcher's language code, as decimal digits
};

// The whole address of request `message` (1 to 4) at the service `base`
// (scheme, host and port; one "/" between base and path); empty for another
// message or an empty base.
std::string VerifyRequestUrl(const std::string& base, int message, const VerifyFields& fields);

// A phone number or a code: one or more of the digits 0-9 and nothing else.
bool IsDigitString(const std::wstring& text);
// A mail address: holds an "@".
bool IsMailAddress(const std::wstring& text);

// Whether a reply body is the service's success answer: a JSON object whose
// member "code" is the number 0. Anything else (an error page, a refusal, an
// empty body) is no success.
bool IsVerifySuccess(const std::string& body);

// The countdown of one send button: 60 seconds after a code was sent, during
// which that channel sends nothing.
class SendCountdown {
 public:
  static constexpr int kSeconds = 60;
  bool sendAllowed() const { return sendAllowed_; }
  int remaining() const { return remaining_; }
  // A code was sent: sending waits kSeconds.
  void Start();
  // One second passed; true when the countdown has just reached 0 (sending
  // is allowed again).
  bool Tick();

 private:
  int remaining_ = kSeconds;
  bool sendAllowed_ = true;
};
