#pragma once
// The open string the launcher hands the engine through ReGameStart:
// "baseinfo=" + the encoding of the account text
//   "account=" + channel + user name + "&openstring=" + encoded open texts + "&apiid=" + apiid.
// Portable: no Windows header.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace pebblet {

// The engine refuses a decoded "baseinfo" longer than this many bytes, so the
// account text never grows beyond it.
constexpr std::size_t kMaxAccountTextBytes = 4095;

// Splits "k=v&k2=v2": pieces at every "&" (empty ones kept), each piece at
// every "="; only a piece of exactly two parts is a pair, a later pair
// replacing an earlier one of the same key. "k=" and "k=v=w" are ignored.
std::map<std::string, std::string> ParseOpenPairs(const std::string& text);

// The account text before its encoding.
std::string AccountText(const std::string& channel, const std::string& userName, const std::string& openTexts,
                        const std::string& apiid);

// Every open text handed to the engine so far, concatenated: each sign-in
// appends the service's open text to those before it.
class OpenStringBuilder {
 public:
  explicit OpenStringBuilder(std::string earlierTexts = std::string()) : openTexts_(std::move(earlierTexts)) {}

  // Appends text and answers the parameter for ReGameStart ("baseinfo=" +
  // encoded account text). A text that would make the account text longer
  // than the engine accepts is refused: the earlier texts stay as they were
  // and the answer is empty.
  std::string Append(const std::string& text, const std::string& channel, const std::string& apiid);
  const std::string& openTexts() const { return openTexts_; }

 private:
  std::string openTexts_;
};

}  // namespace pebblet
