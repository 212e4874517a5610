// The verification requests, the dialog's input rules, how a reply is read
// and the send buttons' countdown.
#include <gtest/gtest.h>
#include "verify/verify_requests.h"

namespace {

// The expected URLs fix each message's path and parameter order. The mail value is percent-encoded
// ("+" becomes %2B, "&" %26, "@" %40), while the digit-only phone and code pass unchanged.
TEST(VerifyRequests, EachMessageHasItsPathAndEveryValueIsEncoded) {
  VerifyFields f;
  f.phone = "13800000000";
  f.mail = "a+b&uin=1@x.cn";
  f.code = "246810";
  f.account = "10001";
  f.language = "0";
  const std::string base = "https://127.0.0.1:14000/";
  EXPECT_EQ("https://127.0.0.1:14000/sms/smssend/?phone=13800000000&id=298340&uin=10001",
            VerifyRequestUrl(base, kVerifySendPhoneCode, f));
  EXPECT_EQ("https://127.0.0.1:14000/email/emailsend/?email=a%2Bb%26uin%3D1%40x.cn&long=0&uin=10001&checktype=2",
            VerifyRequestUrl(base, kVerifySendMailCode, f));
  EXPECT_EQ("https://127.0.0.1:14000/sms/smsverify/?phone=13800000000&verify_code=246810&uin=10001",
            VerifyRequestUrl(base, kVerifyCheckPhoneCode, f));
  EXPECT_EQ(
      "https://127.0.0.1:14000/email/emailverify/?email=a%2Bb%26uin%3D1%40x.cn&long=0&uin=10001&verify_code=246810",
      VerifyRequestUrl(base, kVerifyCheckMailCode, f));
  // The account comes from the caller: it cannot add a parameter either.
  f.account = "1&verify_code=0#";
  // The "&" and "=" are encoded too, so no parameter is added. "#" becomes %23, so nothing after
  // it can end up as a fragment.
  EXPECT_EQ("https://127.0.0.1:14000/sms/smssend/?phone=13800000000&id=298340&uin=1%26verify_code%3D0%23",
            VerifyRequestUrl(base, kVerifySendPhoneCode, f));
  // A message number outside 1 to 4, or an empty base, yields an empty string instead of a URL.
  EXPECT_EQ("", VerifyRequestUrl(base, 5, f));
  EXPECT_EQ("", VerifyRequestUrl("", kVerifySendPhoneCode, f));
}

// IsDigitString needs at least one ASCII digit and nothing else. IsMailAddress only asks for an
// "@", so "@" alone passes and "ab.cn" fails.
TEST(VerifyRequests, InputRules) {
  struct Case {
    const wchar_t* text;
    bool digits, mail;
  } cases[] = {
      {L"13800000000", true, false}, {L"", false, false},       {L"138 0000", false, false},
      {L"+8613800", false, false},   {L"１２３", false, false},  // full-width digits are no digits
      {L"a@b", false, true},         {L"@", false, true},       {L"ab.cn", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.digits, IsDigitString(c.text)) << static_cast<int>(c.text[0]);
    EXPECT_EQ(c.mail, IsMailAddress(c.text)) << static_cast<int>(c.text[0]);
  }
}

// Success needs a complete JSON object whose "code" is the number 0, with its keys in any order. A
// string "0", a missing code, an array, an HTML error page or truncated JSON all count as
// failures.
TEST(VerifyRequests, OnlyTheServicesSuccessAnswerIsASuccess) {
  struct Case {
    const char* body;
    bool success;
  } cases[] = {
      {R"({"code":0,"msg":"verified"})", true},
      {R"({"msg":"ok","code":0})", true},
      {R"({"code":2,"msg":"wrong code"})", false},
      {R"({"code":"0"})", false},
      {R"({"msg":"ok"})", false},
      {"", false},
      {"<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>", false},
      {"[0]", false},
      {R"({"code":0)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.success, IsVerifySuccess(c.body)) << c.body;
}

// Start sets 60 seconds and blocks sending. Each Tick lowers the count by one and returns true
// only on the tick that reaches zero, the 60th, which allows sending again.
TEST(SendCountdown, BlocksSendingForSixtySeconds) {
  SendCountdown countdown;
  EXPECT_TRUE(countdown.sendAllowed());
  EXPECT_FALSE(countdown.Tick());  // nothing counts before a send
  countdown.Start();
  EXPECT_FALSE(countdown.sendAllowed());
  EXPECT_EQ(60, countdown.remaining());
  for (int second = 1; second < 60; ++second) {
    EXPECT_FALSE(countdown.Tick());
    EXPECT_EQ(60 - second, countdown.remaining());
    EXPECT_FALSE(countdown.sendAllowed());
  }
  // The 60th tick after Start, so the count reaches zero here. A new Start begins again at 60.
  EXPECT_TRUE(countdown.Tick());
  EXPECT_TRUE(countdown.sendAllowed());
  countdown.Start();
  EXPECT_EQ(60, countdown.remaining());
}

}  // namespace
