#pragma once
// The account service's reply to a sign-in or registration: its code and
// message, and the open text taken from its enciphered members. Portable.
//
// Every member is checked before it is used: a reply whose account, token,
// sign or last sign-in time is out of range or holds characters outside its
// alphabet is a failure (not ok, nothing of it kept), shown with the generic
// failure text; a refusal's message that is too long or not plain text is
// dropped, so the generic text shows instead.
#include <cstddef>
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

// The largest account number a reply may carry (the largest a password
// sign-in sends); accounts start at 1.
constexpr std::int64_t kMaxReplyUin = 9007199254740991LL;  // 2^53 - 1
// The longest token and sign; both only of letters, digits and "-._~+/".
// They travel in the open text's "key=value&" pairs, so "&" and "=" (and
// anything that is no plain ASCII character) would change its pairs.
constexpr std::size_t kMaxTokenChars = 512;
constexpr std::size_t kMaxSignChars = 512;
// The longest refusal message shown (UTF-8 bytes, no control characters).
constexpr std::size_t kMaxMessageBytes = 256;
// The longest open text an accepted reply can give ("Uin=" + 16 digits + "&token=" +
// token + "&" + "sign=" + sign).
constexpr std::size_t kMaxReplyOpenText = 4 + 16 + 1 + 6 + kMaxTokenChars + 1 + 5 + kMaxSignChars;

// Parses the body (a JSON object; anything else counts as a reply without a
// code). Code 0: "authinfo" and "baseinfo" are deciphered with the rotation
// digits of "iv" (DecryptReplyField) and read with ReadAuthInfo and
// ReadBaseInfo.
AuthReply ParseAuthReply(const std::string& body, bool registerMode);

// Reads the deciphered "authinfo" (a JSON object) into reply: "Uin" (a whole
// number from 1 to kMaxReplyUin), "token" and "sign" (texts of the token
// alphabet, at most kMaxTokenChars / kMaxSignChars). Text that is no object
// adds nothing; false when a member is there but out of range.
bool ReadAuthInfo(const std::string& plain, AuthReply* reply);
// Reads the deciphered "baseinfo": "LastLoginTime" (a whole number from 0 to
// 2^53 - 1) and "isloginsafeverify". False when the time is out of range.
bool ReadBaseInfo(const std::string& plain, AuthReply* reply);

// The account text for a Uin: the Uin itself in the domestic edition; in the
// overseas edition a Uin above 1000000000 less 1000000000.
std::string AccountFromUin(const std::string& uin, bool overseas);

// The number a registered account has in the game's account list: the
// account itself (domestic) or, read as a number, 1000000000 more (overseas).
std::string GameListAccount(const std::string& account, bool overseas);
