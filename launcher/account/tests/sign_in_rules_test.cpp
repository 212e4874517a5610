// The sign-in's checks, its signed envelope and the reading of the service's
// reply (reply fields made by the openssl program, as the account stand-in
// makes them: testenv/account_service.py protect_field).
#include <gtest/gtest.h>

#include <string>

#include "account/auth_reply.h"
#include "account/auth_request.h"
#include "account/login_rules.h"
#include "codecs/md5.h"
#include "json/jsonv.h"

namespace {

// Builds password-mode inputs (mode 1) with the agreement accepted unless a case says otherwise,
// so each case below breaks only the rule it names.
LoginInputs Password(const std::string& account, const std::string& secret, bool agreed = true) {
  LoginInputs in;
  in.mode = 1;
  in.account = account;
  in.secret = secret;
  in.agreementAccepted = agreed;
  return in;
}

// Starts from Password so the answer lands in the secret field, then switches to mode 0. The
// question number is fixed at 9020, the number QuestionNumber gives "q2" in the first edition
// below, so these cases do not depend on QuestionNumber.
LoginInputs Question(const std::string& account, const std::string& question, const std::string& answer) {
  LoginInputs in = Password(account, answer);
  in.mode = 0;
  in.question = question;
  in.questionNumber = 9020;
  return in;
}

TEST(ValidateLoginTest, FirstBrokenRuleAndItsText) {
  // One row per rule: the problem ValidateLogin should report first and the number
  // ProblemTextNumber gives for it (0 for kNone and, per the table, for kTooLong too).
  struct Case {
    const char* what;
    LoginInputs inputs;
    bool registerMode;
    LoginProblem problem;
    int text;
  } cases[] = {
      {"fine", Password("10001", "pw"), false, LoginProblem::kNone, 0},
      {"empty account", Password("", "pw"), false, LoginProblem::kAccountFormat, 28},
      {"a letter", Password("100a1", "pw"), false, LoginProblem::kAccountFormat, 28},
      {"a blank", Password("100 1", "pw"), false, LoginProblem::kAccountFormat, 28},
      {"beyond exact JSON numbers", Password("9007199254740992", "pw"), false, LoginProblem::kAccountFormat, 28},
      {"largest exact number", Password("9007199254740991", "pw"), false, LoginProblem::kNone, 0},
      {"no password", Password("10001", ""), false, LoginProblem::kPasswordEmpty, 29},
      {"account checked first", Password("x", "", false), false, LoginProblem::kAccountFormat, 28},
      {"agreement last", Password("10001", "pw", false), false, LoginProblem::kAgreement, 30},
      {"no question", Question("10001", "", "a"), false, LoginProblem::kQuestionEmpty, 7},
      {"no answer", Question("10001", "q", ""), false, LoginProblem::kAnswerEmpty, 31},
      {"question account of 32 bits", Question("4294967295", "q", "a"), false, LoginProblem::kNone, 0},
      {"question account above 32 bits", Question("4294967296", "q", "a"), false, LoginProblem::kAccountFormat, 28},
      {"long password", Password("1", std::string(kMaxSecretBytes + 1, 'p')), false, LoginProblem::kTooLong, 0},
      {"longest password", Password("1", std::string(kMaxSecretBytes, 'p')), false, LoginProblem::kNone, 0},
      {"registration: only the agreement", Password("", "", true), true, LoginProblem::kNone, 0},
      {"registration without agreement", Password("", "", false), true, LoginProblem::kAgreement, 30},
  };
  // The rows fix the order of the checks: "x" with no password and no agreement reports only the
  // account, and "agreement last" passes every other check. Accounts are bounded at 2^53 - 1 in
  // password mode and at 2^32 - 1 in question mode. In register mode only the agreement is
  // checked.
  for (const Case& c : cases) {
    EXPECT_EQ(c.problem, ValidateLogin(c.inputs, c.registerMode)) << c.what;
    // ValidateLogin runs a second time here, so this line checks the problem-to-text mapping on
    // its own result.
    EXPECT_EQ(c.text, ProblemTextNumber(ValidateLogin(c.inputs, c.registerMode))) << c.what;
  }
}

// The test expects the question's position in the six-entry list added to a base that depends on
// the edition flag: "q0" gives 9018 and "q5" gives 9023, while "q2" with the flag set gives 9030.
// An unknown or empty question gives back the last argument unchanged.
TEST(ValidateLoginTest, QuestionNumbersByEdition) {
  const std::string questions[6] = {"q0", "q1", "q2", "q3", "q4", "q5"};
  EXPECT_EQ(9018, QuestionNumber("q0", questions, false, 1));
  EXPECT_EQ(9023, QuestionNumber("q5", questions, false, 1));
  EXPECT_EQ(9030, QuestionNumber("q2", questions, true, 1));
  EXPECT_EQ(77, QuestionNumber("other", questions, false, 77));
  EXPECT_EQ(77, QuestionNumber("", questions, false, 77));
}

jsonv::Object Parse(const std::string& text) {
  jsonv::Object object;
  // A parse failure is reported with the offending text, and the test goes on with whatever object
  // was returned.
  EXPECT_TRUE(object.parse(text)) << text;
  return object;
}

// The nested object of an envelope (an empty one when it is missing).
jsonv::Object Nested(const jsonv::Object& envelope, const std::string& name) {
  // The result is a copy, so a caller cannot change the envelope through it.
  const auto member = envelope.members().find(name);
  return member != envelope.members().end() && member->second.is<jsonv::Object>() ? member->second.get<jsonv::Object>()
                                                                                  : jsonv::Object();
}

// Checks the exact text: keys sorted at both levels, tab indentation, and numbers followed by a
// space before the line end. The account, apiid and cltversion are written as numbers. In the
// password the quote is escaped and the UTF-8 bytes are kept raw. The top-level "auth" is the MD5
// of the source/target/time line followed by the salt given to SerializeAuthRequest. The second
// salt does not appear in the password envelope.
TEST(AuthRequestTest, PasswordEnvelopeIsSignedAndWrittenInKeyOrder) {
  AuthRequest request = InitAuthRequest("110", "1003", "WIN0123456789abcdef0123456789abcdef");
  EXPECT_EQ("tess_pebblet", request.source);
  EXPECT_EQ("auth", request.target);
  request = SignInRequest(request, Password("10001", "p\"w\xe6\xb3\xb0"), AuthSalts{"S1", "S2"});
  const std::string body = SerializeAuthRequest(request, 1700000000u, "S1");
  const std::string auth = Md5Hex("source=tess_pebblet&target=auth&time=1700000000S1");
  EXPECT_EQ("{\n\t\"auth\": \"" + auth +
                "\",\n\t\"passwd_auth\": {\n\t\t\"DeviceID\": \"WIN0123456789abcdef0123456789abcdef\",\n"
                "\t\t\"apiid\": 110,\n\t\t\"cltversion\": 1003,\n\t\t\"passwd\": \"p\\\"w\xe6\xb3\xb0\",\n"
                "\t\t\"uin\": 10001 \n\t},\n\t\"source\": \"tess_pebblet\",\n\t\"target\": \"auth\",\n"
                "\t\"time\": 1700000000 \n} \n",
            body);
}

TEST(AuthRequestTest, EachKindHasItsNestedObject) {
  // An apiid or client version that is not a number is read as 0, as the next line expects.
  const AuthRequest base = InitAuthRequest("400", "not a number", "WINdev");
  EXPECT_EQ(0, base.cltversion);

  // The question envelope carries the account as a number, the question number as text and the
  // answer percent-encoded. Its own "auth" hashes device, apiid, cltversion, key, account and the
  // raw answer, then the second salt "QS".
  AuthRequest question = SignInRequest(base, Question("4294967295", "q", "a b/\xe6\xb3\xb0"), AuthSalts{"S1", "QS"});
  jsonv::Object nested = Nested(Parse(SerializeAuthRequest(question, 5, "S1")), "question_auth");
  EXPECT_EQ(4294967295.0, nested.get<jsonv::Number>("uin"));
  EXPECT_EQ("9020", nested.get<jsonv::String>("key"));
  EXPECT_EQ("a%20b%2F%E6%B3%B0", nested.get<jsonv::String>("value"));
  EXPECT_EQ(Md5Hex(std::string("WINdev") + "400" + "0" + "9020" + "4294967295" + "a b/\xe6\xb3\xb0" + "QS"),
            nested.get<jsonv::String>("auth"));
  EXPECT_FALSE(nested.has<jsonv::String>("passwd"));

  // A token envelope is made by setting the kind directly. Its nested object holds the token among
  // exactly four members.
  AuthRequest token = base;
  token.kind = kAuthToken;
  token.token = "t0k";
  const jsonv::Object tokenBody = Parse(SerializeAuthRequest(token, 5, "S1"));
  EXPECT_EQ("t0k", Nested(tokenBody, "authinfo_auth").get<jsonv::String>("token"));
  EXPECT_EQ(4u, Nested(tokenBody, "authinfo_auth").size());

  AuthRequest reg = base;
  reg.target = "reg";
  // The registration sends the device ID as its password; the top-level signature covers
  // target=reg instead of auth.
  reg.passwd = reg.deviceId;
  const jsonv::Object regBody = Parse(SerializeAuthRequest(reg, 5, "S1"));
  EXPECT_EQ("reg", regBody.get<jsonv::String>("target"));
  EXPECT_EQ("WINdev", Nested(regBody, "reg").get<jsonv::String>("passwd"));
  EXPECT_EQ(Md5Hex("source=tess_pebblet&target=reg&time=5S1"), regBody.get<jsonv::String>("auth"));
}

TEST(AuthRequestTest, PercentEncodingKeepsOnlyUnreservedBytes) {
  EXPECT_EQ("AZaz09-._~", PercentEncode("AZaz09-._~"));
  // Every other byte becomes %XX in upper-case hex, NUL and 0xFF included. The explicit length of
  // 6 keeps the NUL inside the input.
  EXPECT_EQ("%25%26%3D%2B%00%FF", PercentEncode(std::string("%&=+\0\xff", 6)));
}

// {"Uin": 123456789, "token": "tk1", "sign": "sg1"} and {"LastLoginTime":
// 1700000000, "isloginsafeverify": true}, both with the iv "a1b2" (rotation 12).
const char kAuthinfo[] = "65BF8vcNWIYCZq9x1qh/1WNSnhV+gY0B5Bb5wf0ZCiLqkFPpN8pjTfDrWmhI/ywu/ssEglUrtA==An8WIi5HrSw/";
const char kBaseinfo[] = "5YMwuilUU1nN4z/k9mlWPxQHpkLqQaglVb+GcOMOgxpwyXFpTd5+OSxnvOB3xyLz9GAUGt703g==DDLDNrFeDJ/S";
// {"Uin": 1000012345, "token": "tk2"} with the iv "x3".
const char kOverseasAuthinfo[] = "9S2bSgufbAmNMviCKM3qcBjbnCOgg1RmlnIcrzrPmyWdTYbJkWFF/z+hSeQqiJbN";

// Wraps member text in braces to make a reply body.
std::string Reply(const std::string& members) { return "{" + members + "}"; }

TEST(ParseAuthReplyTest, AcceptedReplyGivesTheOpenTextAndTheBaseInfo) {
  const AuthReply reply = ParseAuthReply(Reply(std::string("\"code\": 0, \"iv\": \"a1b2\", \"authinfo\": \"") +
                                               kAuthinfo + "\", \"baseinfo\": \"" + kBaseinfo + "\""),
                                         false);
  EXPECT_TRUE(reply.ok);
  // The open text joins authinfo's Uin, token and sign in that order; the account comes from Uin,
  // and the last sign-in time and the safe-verify flag come from baseinfo.
  EXPECT_EQ("Uin=123456789&token=tk1&sign=sg1", reply.openText);
  EXPECT_EQ("123456789", reply.uin);
  EXPECT_EQ(1700000000, reply.lastLoginTime);
  EXPECT_TRUE(reply.isLoginSafeVerify);

  // Without a sign and without baseinfo the reply is still read, and the open text keeps the "&"
  // left after the token.
  const AuthReply partial = ParseAuthReply(
      Reply(std::string("\"code\": 0, \"iv\": \"x3\", \"authinfo\": \"") + kOverseasAuthinfo + "\""), false);
  EXPECT_EQ("Uin=1000012345&token=tk2&", partial.openText);
}

TEST(ParseAuthReplyTest, CodesAndBrokenReplies) {
  struct Case {
    const char* what;
    std::string body;
    bool registerMode;
    bool ok;
    bool exists;
    const char* error;
  } cases[] = {
      {"only a code 0", Reply("\"code\": 0"), false, true, false, ""},
      {"refusal with msg", Reply("\"code\": 1001, \"msg\": \"wrong\""), false, false, false, "wrong"},
      {"4105 while signing in", Reply("\"code\": 4105, \"msg\": \"m\""), false, false, false, "m"},
      {"4105 while registering", Reply("\"code\": 4105, \"msg\": \"m\""), true, true, true, "m"},
      {"7012 while registering", Reply("\"code\": 7012"), true, true, true, ""},
      {"code as text", Reply("\"code\": \"0\""), false, false, false, ""},
      {"not JSON", "<html>502</html>", false, false, false, ""},
      {"wrong rotation", Reply(std::string("\"code\": 0, \"iv\": \"9\", \"authinfo\": \"") + kAuthinfo + "\""), false,
       true, false, ""},
  };
  for (const Case& c : cases) {
    const AuthReply reply = ParseAuthReply(c.body, c.registerMode);
    EXPECT_EQ(c.ok, reply.ok) << c.what;
    EXPECT_EQ(c.exists, reply.accountExists) << c.what;
    EXPECT_EQ(c.error, reply.errorText) << c.what;
    EXPECT_EQ("", reply.openText) << c.what;  // an empty open text counts as failure
  }
}

// The deciphered members as a hostile service could write them: each is a
// failure that keeps nothing (the numbers are converted only once they are
// known to fit: UBSan checks that in the native build).
TEST(ParseAuthReplyTest, HostileMembersAreRefusedWholeAndInRangeOnesKept) {
  struct Case {
    const char* what;
    const char* authinfo;
    const char* baseinfo;
    bool accepted;
    const char* openText;
  } cases[] = {
      {"a Uin beyond every integer", R"({"Uin": 1e300, "token": "t", "sign": "s"})", "{}", false, ""},
      {"a Uin beyond 2^53 - 1", R"({"Uin": 9007199254740992, "token": "t"})", "{}", false, ""},
      {"a negative Uin", R"({"Uin": -12, "token": "t"})", "{}", false, ""},
      {"Uin 0", R"({"Uin": 0, "token": "t"})", "{}", false, ""},
      {"a fraction", R"({"Uin": 12.5, "token": "t"})", "{}", false, ""},
      {"a token adding a pair", R"({"Uin": 12, "token": "t&x=1", "sign": "s"})", "{}", false, ""},
      {"a token with a space", R"({"Uin": 12, "token": "t x"})", "{}", false, ""},
      {"a sign adding a pair", R"({"Uin": 12, "token": "t", "sign": "s=1"})", "{}", false, ""},
      {"a token of other letters", "{\"Uin\": 12, \"token\": \"t\u00e9\"}", "{}", false, ""},
      {"a time beyond every integer", R"({"Uin": 12, "token": "t"})", R"({"LastLoginTime": -1e300})", false, ""},
      {"the largest account", R"({"Uin": 9007199254740991, "token": "a-Z.0_~+/", "sign": "s"})",
       R"({"LastLoginTime": 1700000000})", true, "Uin=9007199254740991&token=a-Z.0_~+/&sign=s"},
  };
  for (const Case& c : cases) {
    AuthReply reply;
    // Starting from ok = true leaves the decision to the two readers. The && skips ReadBaseInfo
    // whenever ReadAuthInfo refuses.
    reply.ok = true;
    // Uin must be a whole number from 1 to 2^53 - 1. Token and sign keep to letters, digits and
    // "-._~+/", so "&", "=", a space or a non-ASCII letter refuses the whole member. A time
    // outside every integer is refused too.
    const bool accepted = ReadAuthInfo(c.authinfo, &reply) && ReadBaseInfo(c.baseinfo, &reply);
    EXPECT_EQ(c.accepted, accepted) << c.what;
    if (accepted) {
      EXPECT_EQ(c.openText, reply.openText) << c.what;
    }
  }
  AuthReply longest;
  // Token and sign at their maximum lengths with a 16-digit Uin give an open text of exactly
  // kMaxReplyOpenText bytes. One more character in either is refused.
  const std::string token(kMaxTokenChars, 't');
  const std::string sign(kMaxSignChars, 's');
  EXPECT_TRUE(
      ReadAuthInfo(R"({"Uin": 9007199254740991, "token": ")" + token + R"(", "sign": ")" + sign + "\"}", &longest));
  EXPECT_EQ(kMaxReplyOpenText, longest.openText.size());
  AuthReply tooLong;
  EXPECT_FALSE(ReadAuthInfo(R"({"Uin": 12, "token": ")" + token + "t\"}", &tooLong));
  EXPECT_FALSE(ReadAuthInfo(R"({"Uin": 12, "sign": ")" + sign + "s\"}", &tooLong));

  // A refusal's message is shown only when it is short plain text.
  struct Message {
    std::string msg;
    // nullptr means the message is shown exactly as sent; kMaxMessageBytes 'm's cannot be written
    // as a literal.
    const char* shown;
  } messages[] = {
      {"wrong", "wrong"},
      {"\xe8\xb4\xa6\xe5\x8f\xb7", "\xe8\xb4\xa6\xe5\x8f\xb7"},
      {std::string(kMaxMessageBytes, 'm'), nullptr},
      {std::string(kMaxMessageBytes + 1, 'm'), ""},
      {"line\\nbreak", ""},
      {"\\u0001", ""},
  };
  for (const Message& m : messages) {
    const AuthReply reply = ParseAuthReply(Reply("\"code\": 1001, \"msg\": \"" + m.msg + "\""), false);
    EXPECT_FALSE(reply.ok);
    // Only the first 20 bytes label a failure, which keeps the output of the long messages short.
    EXPECT_EQ(m.shown == nullptr ? m.msg : std::string(m.shown), reply.errorText) << m.msg.substr(0, 20);
  }
}

TEST(ParseAuthReplyTest, AccountTextsOfTheEditions) {
  // With the edition flag, "1000012345" is shown as "12345" but "1000000000" stays whole; the
  // game-list account turns "12345" back into "1000012345", and an empty account stays empty.
  EXPECT_EQ("1000012345", AccountFromUin("1000012345", false));
  EXPECT_EQ("12345", AccountFromUin("1000012345", true));
  EXPECT_EQ("1000000000", AccountFromUin("1000000000", true));
  EXPECT_EQ("12345", GameListAccount("12345", false));
  EXPECT_EQ("1000012345", GameListAccount("12345", true));
  EXPECT_EQ("", GameListAccount("", true));
}

}  // namespace
