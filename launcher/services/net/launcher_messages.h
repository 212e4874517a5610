// The launcher's message numbers: every request carries one, and its reply
// comes back under it to every reply handler (net_pack.h), so no two kinds of
// request share a number.
#pragma once

enum LauncherMessage {
  // The verification dialog's requests (launcher/verify).
  kVerifySendPhoneCode = 1,
  kVerifySendMailCode = 2,
  kVerifyCheckPhoneCode = 3,
  kVerifyCheckMailCode = 4,
  // The login window's requests (launcher/window).
  kMessageSignInPassword = 5,   // sign-in with account and password
  kMessageSignInQuestion = 6,   // sign-in with account, security question and answer
  kMessageRegister = 7,         // quick registration of this computer
  kMessageVersionFile = 8,      // the version file, for the channel's version
  kMessageReportVersion = 9,    // action report: version matched
  kMessageReportHomePage = 10,  // action report: home page opened
  kMessageReportService = 11,   // action report: customer service opened
  kMessageReportSignIn = 12,    // action report: sign-in pressed
  kMessageReportRegister = 13,  // action report: registration pressed
  kMessageRegisterToken = 14,   // registration again with this computer's saved token
};

// The login window's numbers run from kFirstLoginMessage to kLastLoginMessage;
// its action reports from kFirstReportMessage to kLastReportMessage.
constexpr int kFirstLoginMessage = kMessageSignInPassword;
constexpr int kLastLoginMessage = kMessageRegisterToken;
constexpr int kFirstReportMessage = kMessageReportVersion;
constexpr int kLastReportMessage = kMessageReportRegister;
