#pragma once
// The launcher's action reports (home page, customer service, sign-in,
// registration, version matched): one object posted as "json=[" + it + "]".
#include <cstdint>
#include <string>

enum ActionCode {
  kActionHomePage = 56001,
  kActionCustomerService = 56002,
  kActionSignIn = 56006,
  kActionRegister = 56007,
  kActionVersionMatched = 56008,
};

// The body of an action report: the code, the apiid, the version text matched
// from the version file (empty until one was) and the time (seconds since
// 1970).
std::string ActionReportBody(int code, const std::string& apiid, const std::string& version, std::int64_t now);
