#include <gtest/gtest.h>

#include <string>

#include "app/open_string.h"
#include "codecs/base64.h"

namespace pebblet {
namespace {

// The parameter byte for byte, as the engine receives it.
TEST(OpenString, TheParameterIsTheEncodedAccountText) {
  struct Case {
    const char* text;
    const char* parameter;
  } const cases[] = {
      // The first, empty text: the empty account of the own channel.
      {"", "baseinfo=YWNjb3VudD1WVVZPWiZvcGVuc3RyaW5nPSZhcGlpZD0xMTA*"},
      // The user name follows the channel; the open text is encoded.
      {"username=abc&sid=1",
       "baseinfo=YWNjb3VudD1WVVZPWmFiYyZvcGVuc3RyaW5nPWRYTmxjbTVoYldVOVlXSmpKbk5wWkQweCZhcGlpZD0xMTA*"},
  };
  for (const Case& c : cases) {
    OpenStringBuilder builder;
    EXPECT_EQ(c.parameter, builder.Append(c.text, "VUVOZ", "110")) << c.text;
    EXPECT_EQ(c.text, builder.openTexts());
  }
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

// The user name is the newest text's, never one of an earlier text.
TEST(OpenString, TheUserNameComesFromTheNewestTextOnly) {
  OpenStringBuilder builder;
  EXPECT_EQ("account=VUVOZabc&openstring=" + BaseInfoEncoding("username=abc&sid=1") + "&apiid=110",
            AccountOf(builder.Append("username=abc&sid=1", "VUVOZ", "110")));
  EXPECT_EQ("account=VUVOZdef&openstring=" + BaseInfoEncoding("username=abc&sid=1username=def") + "&apiid=110",
            AccountOf(builder.Append("username=def", "VUVOZ", "110")));
  EXPECT_EQ("account=VUVOZ&openstring=" + BaseInfoEncoding("username=abc&sid=1username=defsid=2") + "&apiid=110",
            AccountOf(builder.Append("sid=2", "VUVOZ", "110")));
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

// "account=VUVOZ&openstring=&apiid=110" holds 35 bytes, and n open bytes
// encode to 4 * ceil(n / 3) characters: 3045 bytes make an account text of
// exactly the engine's 4095 bytes, 3046 one of 4099.
TEST(OpenString, ATextTheEngineWouldRefuseIsNotAppended) {
  struct Case {
    std::size_t earlier;  // bytes of an earlier text
    std::size_t added;
    std::size_t accountBytes;  // 0: refused
  } const cases[] = {
      {0, 3045, 4095},
      {0, 3046, 0},
      {3000, 45, 4095},  // the earlier texts count
      {3000, 46, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.earlier) + " + " + std::to_string(c.added));
    OpenStringBuilder builder(std::string(c.earlier, 'e'));
    const std::string parameter = builder.Append(std::string(c.added, 'x'), "VUVOZ", "110");
    if (c.accountBytes == 0) {
      EXPECT_EQ("", parameter);
      EXPECT_EQ(std::string(c.earlier, 'e'), builder.openTexts());  // kept as it was
    } else {
      EXPECT_EQ(c.accountBytes, AccountOf(parameter).size());
      EXPECT_EQ(std::string(c.earlier, 'e') + std::string(c.added, 'x'), builder.openTexts());
    }
  }
}

}  // namespace
}  // namespace pebblet
