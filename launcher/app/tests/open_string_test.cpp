#include <gtest/gtest.h>

#include <string>

#include "app/open_string.h"
#include "codecs/base64.h"

namespace pebblet {
namespace {

TEST(OpenString, FirstEmptyTextGivesTheEncodedEmptyAccountOfTheOwnChannel) {
  OpenStringBuilder builder;
  EXPECT_EQ("baseinfo=YWNjb3VudD1WVVZPWiZvcGVuc3RyaW5nPSZhcGlpZD0xMTA*", builder.Append("", "VUVOZ", "110"));
  EXPECT_EQ("", builder.openTexts());
}

TEST(OpenString, UserNameFollowsTheChannelAndTheOpenTextIsEncoded) {
  OpenStringBuilder builder;
  EXPECT_EQ("baseinfo=YWNjb3VudD1WVVZPWmFiYyZvcGVuc3RyaW5nPWRYTmxjbTVoYldVOVlXSmpKbk5wWkQweCZhcGlpZD0xMTA*",
            builder.Append("username=abc&sid=1", "VUVOZ", "110"));
}

// The account text inside the parameter, decoded again.
std::string AccountOf(const std::string& parameter) {
  const std::string prefix = "baseinfo=";
  EXPECT_EQ(0u, parameter.rfind(prefix, 0)) << parameter;
  std::string encoded = parameter.substr(prefix.size());
  for (char& c : encoded) {
    if (c == '*') c = '=';
  }
  return Base64Decode(encoded);
}

TEST(OpenString, LaterTextsAppendToTheEarlierOnes) {
  OpenStringBuilder builder;
  builder.Append("", "VUVOZ", "110");
  EXPECT_EQ("account=VUVOZ&openstring=" + BaseInfoEncoding("T1") + "&apiid=110",
            AccountOf(builder.Append("T1", "VUVOZ", "110")));
  EXPECT_EQ("account=VUVOZ&openstring=" + BaseInfoEncoding("T1T2") + "&apiid=110",
            AccountOf(builder.Append("T2", "VUVOZ", "110")));
  EXPECT_EQ("T1T2", builder.openTexts());
}

TEST(OpenString, PairsNeedExactlyOneEqualsSignAndAValue) {
  struct Case {
    const char* text;
    const char* user;  // nullptr: no "username" pair
  } cases[] = {
      {"username=abc", "abc"},   {"username=", nullptr},
      {"username=a=b", nullptr}, {"username=x&&username=y", "y"},  // empty piece kept, later pair wins
      {"username", nullptr},     {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto pairs = ParseOpenPairs(c.text);
    const auto found = pairs.find("username");
    if (c.user == nullptr) {
      EXPECT_EQ(pairs.end(), found) << c.text;
    } else {
      ASSERT_NE(pairs.end(), found) << c.text;
      EXPECT_EQ(c.user, found->second) << c.text;
    }
  }
}

TEST(OpenString, ATextTheEngineWouldRefuseIsNotAppended) {
  OpenStringBuilder builder;
  builder.Append("first", "VUVOZ", "110");
  // 3105 bytes encode to 4140 characters: with the fixed parts the account
  // text passes the engine's 4095 bytes.
  EXPECT_EQ("", builder.Append(std::string(3100, 'x'), "VUVOZ", "110"));
  EXPECT_EQ("first", builder.openTexts());
  // A text that still fits goes through.
  const std::string fits(2900, 'y');
  const std::string account = AccountOf(builder.Append(fits, "VUVOZ", "110"));
  EXPECT_LE(account.size(), kMaxAccountTextBytes);
  EXPECT_EQ("first" + fits, builder.openTexts());
}

}  // namespace
}  // namespace pebblet
