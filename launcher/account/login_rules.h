#pragma once
// What the player typed on the sign-in page and the checks it must pass
// before anything is sent. Portable: the window reads its boxes into
// LoginInputs (texts already UTF-8, hints already removed) and shows the
// text of the first problem.
#include <cstddef>
#include <cstdint>
#include <string>

struct LoginInputs {
  int mode = 1;                     // 1 password mode, 0 question mode
  bool agreementAccepted = false;   // check box 1021
  std::string account;              // combo box 1018
  std::string secret;               // password (1019) or answer (1025)
  std::string question;             // combo box 1022 (question mode)
  std::int32_t questionNumber = 0;  // 9018 + i domestic, 9028 + i overseas
};

enum class LoginProblem {
  kNone,
  kAccountFormat,  // text 28
  kPasswordEmpty,  // text 29
  kQuestionEmpty,  // text 7
  kAnswerEmpty,    // text 31
  kAgreement,      // text 30
  kTooLong,        // kTooLongNotice: a secret longer than kMaxSecretBytes
};

// The largest account a password sign-in sends: JSON numbers are written
// with 16 significant digits, exact for whole numbers up to 2^53 - 1.
constexpr std::uint64_t kMaxPasswordAccount = 9007199254740991ULL;

// Bytes of UTF-8 a password or an answer may have: with the envelope around
// it (and an answer percent-encoded) the body stays within what the request
// layer posts.
constexpr std::size_t kMaxSecretBytes = 128;

// Shown for kTooLong (the text table has no text for it).
constexpr char kTooLongNotice[] =
    "\xe8\xbe\x93\xe5\x85\xa5\xe7\x9a\x84\xe5\x86\x85\xe5\xae\xb9\xe8\xbf\x87\xe9\x95\xbf";  // 输入的内容过长

// The text number of a problem (0 for kNone and kTooLong).
int ProblemTextNumber(LoginProblem problem);

// The first rule the inputs break: the account must be digits only and fit
// the number the mode sends (at most kMaxPasswordAccount in password mode,
// 32-bit unsigned in question mode); then the secret (and in question mode the question)
// must be given and not too long; then the agreement must be accepted. In
// registration mode only the agreement counts.
LoginProblem ValidateLogin(const LoginInputs& inputs, bool registerMode);

// The account text as the number the request carries (0 when it is none).
std::int64_t AccountNumber(const std::string& account);

// The question's number: 9018 + i (domestic) or 9028 + i (overseas) for the
// i-th of the six question texts it equals; previous when it equals none.
std::int32_t QuestionNumber(const std::string& question, const std::string (&questions)[6], bool overseas,
                            std::int32_t previous);
