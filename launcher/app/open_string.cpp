/*
 * Builds the engine's ReGameStart parameter. ParseOpenPairs splits "&"-separated pieces at "=" to
 * find the user name. AccountText joins the channel, the user name, the encoded open texts and the
 * apiid. OpenStringBuilder accumulates the open texts across sign-ins and commits the new total
 * only when the resulting account text fits the engine's limit.
 */
#include "app/open_string.h"

#include "codecs/base64.h"

namespace pebblet {

namespace {

// Pieces of text between separators; an empty text gives one empty piece.
template <typename Visit>
void ForEachPiece(const std::string& text, char separator, Visit visit) {
  // Each search starts just past the last separator, so "a&&b" gives "a", "" and "b", and a
  // trailing separator gives a final empty piece.
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    visit(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

}  // namespace

std::map<std::string, std::string> ParseOpenPairs(const std::string& text) {
  std::map<std::string, std::string> pairs;
  ForEachPiece(text, '&', [&pairs](const std::string& piece) {
    std::string parts[2];
    int count = 0;
    ForEachPiece(piece, '=', [&](const std::string& part) {
      // Parts beyond the second are still counted, so "k=v=w" reaches 3 and is dropped.
      if (count < 2) parts[count] = part;
      ++count;
    });
    // "k=" splits into one part (its empty value is no part) and is ignored.
    if (count == 2 && !parts[1].empty()) pairs[parts[0]] = parts[1];
  });
  return pairs;
}

std::string AccountText(const std::string& channel, const std::string& userName, const std::string& openTexts,
                        const std::string& apiid) {
  return "account=" + channel + userName + "&openstring=" + BaseInfoEncoding(openTexts) + "&apiid=" + apiid;
}

std::string OpenStringBuilder::Append(const std::string& text, const std::string& channel, const std::string& apiid) {
  // For example, the earlier text "x=1&" plus the new text "username=bob" is the combined text,
  // but the user name is taken from the new text alone.
  const std::string combined = openTexts_ + text;
  const auto pairs = ParseOpenPairs(text);
  const auto user = pairs.find("username");
  const std::string account = AccountText(channel, user == pairs.end() ? std::string() : user->second, combined, apiid);
  // A refusal returns before openTexts_ changes, so the next Append still starts from the earlier
  // texts.
  if (account.size() > kMaxAccountTextBytes) return std::string();
  openTexts_ = combined;
  return "baseinfo=" + BaseInfoEncoding(account);
}

}  // namespace pebblet
