#pragma once
// The account service's reply to a sign-in or registration: its code and
// message, and the open text taken from its enciphered members. Portable.
#include <cstdint>
#include <string>

struct AuthReply {
  bool ok = false;             // the service accepted (code 0, or an existing account while registering)
  bool accountExists = false;  // registration answered 4105 or 7012
  std::string errorText;       // "msg" of a refusal
  std::string openText;        // "Uin=...&token=...&sign=..." as far as present
  std::string uin;             // "Uin" in decimal, empty when the reply has none
  std::int64_t lastLoginTime = 0;
  bool isLoginSafeVerify = false;
};

// Codes with which a registration says that this computer has an account.
constexpr int kAccountExistsCodes[] = {4105, 7012};

// Parses the body (a JSON object; anything else counts as a reply without a
// code). Code 0: "authinfo" and "baseinfo" are deciphered with the rotation
// digits of "iv" (DecryptReplyField).
AuthReply ParseAuthReply(const std::string& body, bool registerMode);

// The account text for a Uin: the Uin itself in the domestic edition; in the
// overseas edition a Uin above 1000000000 less 1000000000.
std::string AccountFromUin(const std::string& uin, bool overseas);

// The number a registered account has in the game's account list: the
// account itself (domestic) or, read as a number, 1000000000 more (overseas).
std::string GameListAccount(const std::string& account, bool overseas);
