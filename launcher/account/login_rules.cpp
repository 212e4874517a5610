/*
 * Checks the sign-in inputs before a request is built, and turns the account and the chosen
 * question into the numbers a request carries. ValidateLogin returns the first broken rule and
 * ProblemTextNumber gives its text. AccountNumber uses the same AllDigits and FitsIn checks, so an
 * account that passes in password mode converts without loss.
 */
#include "account/login_rules.h"
#include "dialogs/ui_text_numbers.h"

#include <limits>

namespace {

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The decimal value of a digit string when it is at most limit.
bool FitsIn(const std::string& digits, std::uint64_t limit) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Testing before multiplying keeps value within limit without overflow. With limit 4294967295
    // and "4294967296", value 429496729 meets digit 6; (4294967295 - 6) / 10 is 429496728, so the
    // check fails, while a final 5 would pass.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

int ProblemTextNumber(LoginProblem problem) {
  switch (problem) {
    case LoginProblem::kAccountFormat:
      return kTextAccountFormat;
    case LoginProblem::kPasswordEmpty:
      return kTextPasswordEmpty;
    case LoginProblem::kQuestionEmpty:
      return kTextQuestionHint;
    case LoginProblem::kAnswerEmpty:
      return kTextAnswerEmpty;
    case LoginProblem::kAgreement:
      return kTextAgreementMissing;
    default:
      return 0;
  }
}

LoginProblem ValidateLogin(const LoginInputs& inputs, bool registerMode) {
  if (!registerMode) {
    // A question sign-in carries the account as a 32-bit number: a larger
    // one would name another account, so it is refused like any bad format.
    const std::uint64_t limit = inputs.mode == 1 ? kMaxPasswordAccount : std::numeric_limits<std::uint32_t>::max();
    if (!AllDigits(inputs.account) || !FitsIn(inputs.account, limit)) return LoginProblem::kAccountFormat;
    if (inputs.mode == 1) {
      if (inputs.secret.empty()) return LoginProblem::kPasswordEmpty;
    } else {
      if (inputs.question.empty()) return LoginProblem::kQuestionEmpty;
      if (inputs.secret.empty()) return LoginProblem::kAnswerEmpty;
    }
    // The length is counted in UTF-8 bytes. It is checked after the emptiness checks, so an empty
    // secret is reported as empty.
    if (inputs.secret.size() > kMaxSecretBytes) return LoginProblem::kTooLong;
  }
  if (!inputs.agreementAccepted) return LoginProblem::kAgreement;
  return LoginProblem::kNone;
}

std::int64_t AccountNumber(const std::string& account) {
  if (!AllDigits(account) || !FitsIn(account, kMaxPasswordAccount)) return 0;
  std::int64_t value = 0;
  // FitsIn has bounded the value by 2^53 - 1, so this sum cannot overflow.
  for (const char c : account) value = value * 10 + (c - '0');
  return value;
}

std::int32_t QuestionNumber(const std::string& question, const std::string (&questions)[6], bool overseas,
                            std::int32_t previous) {
  for (int i = 0; i < 6; ++i) {
    // An empty question never matches, not even an empty slot; questions[2] gives 9020 domestic or
    // 9030 overseas.
    if (!question.empty() && question == questions[i]) return (overseas ? 9028 : 9018) + i;
  }
  return previous;
}
