// What the verification dialog needs from the rest of the launcher: the
// verification service's base address, the language code, the two pages its
// links open and the system browser. A program binds them to its settings
// (verify_binding.h); tests give their own.
#pragma once
#include <functional>
#include <string>

enum class VerifyLink { kCustomerService, kPrivacyPolicy };

struct VerifyServices {
  // Scheme, host and port of the service (VERIFY_URL); empty: no request.
  std::function<std::string()> serviceBase;
  // The launcher's language code, as it goes into the mail requests.
  std::function<int()> language;
  std::function<std::wstring(VerifyLink link)> linkAddress;
  // Hands an address to the system browser (only http(s) ones leave).
  std::function<void(const std::wstring& address)> openAddress;
};
