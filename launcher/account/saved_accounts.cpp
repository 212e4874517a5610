#include "account/saved_accounts.h"

#include <algorithm>
#include <fstream>

#include "account/auth_reply.h"
#include "account/token_protector.h"
#include "services/crypto/open_text_seal.h"
#include "settings/launcher_settings.h"
#include "settings/profile_store.h"

namespace {

constexpr char kUsernameSection[] = "USERNAME";
constexpr char kRegisterSection[] = "REGISTER";
constexpr char kRegisteredUserKey[] = "register_username";
constexpr char kOpenTextKey[] = "1";
constexpr int kUsernameSectionChars = 256;
constexpr int kRegisteredUserSize = 30;  // at most 29 characters
// The protected open text as stored: the prefix and the Base64 of the
// protector's output, which is the open text plus the protection's own
// header (a few hundred bytes under CryptProtectData).
constexpr int kOpenTextSize = kMaxStoredOpenTextChars + 1;
constexpr std::size_t kListLinePiece = 29;
constexpr std::size_t kTokenOffset = 7;  // "&token=" after the first "&"

static_assert(kMaxReplyOpenText <= kMaxSavedOpenTextBytes, "an accepted reply's open text must be kept whole");

}  // namespace

void SavedAccounts::Load() {
  for (std::string& account : store_.ReadSectionValuesWide(kConfigLoadFile, kUsernameSection, kUsernameSectionChars)) {
    list_.push_back(std::move(account));
  }
}

bool SavedAccounts::SaveUsername(const std::string& account, bool rememberAccount) {
  if (account.empty() || !rememberAccount) return false;
  if (std::find(list_.begin(), list_.end(), account) != list_.end()) return false;
  store_.WriteWide(kConfigLoadFile, kUsernameSection, "0", account);
  if (list_.size() >= 1) store_.WriteWide(kConfigLoadFile, kUsernameSection, "1", list_[0]);
  if (list_.size() >= 2) store_.WriteWide(kConfigLoadFile, kUsernameSection, "2", list_[1]);
  const bool full = list_.size() >= 3;
  list_.push_back(account);
  if (full) list_.pop_front();
  return true;
}

bool SavedAccounts::SaveRegistration(const std::string& openText, const std::string& account) {
  // A value that could not be read back whole would fail to open and the
  // next click would register again: such a text is not kept at all.
  if (openText.size() > kMaxSavedOpenTextBytes) return false;
  if (!openText.empty()) {
    const std::string protectedText = protector_.Protect(openText);
    const std::string stored = protectedText.empty() ? std::string() : kProtectedPrefix + protectedText;
    if (stored.size() > kMaxStoredOpenTextChars) return false;
    // Without protection nothing is kept: the next registration asks anew.
    store_.Write(kConfigLoadFile, kRegisterSection, kOpenTextKey, stored);
  }
  store_.Write(kConfigLoadFile, kRegisterSection, kRegisteredUserKey, account);
  return true;
}

std::string SavedAccounts::RegisteredUser() const {
  return store_.Read(kConfigLoadFile, kRegisterSection, kRegisteredUserKey, "", kRegisteredUserSize);
}

std::string SavedAccounts::ReadRegistrationToken() const {
  const std::string stored = store_.Read(kConfigLoadFile, kRegisterSection, kOpenTextKey, "", kOpenTextSize);
  if (stored.empty()) return std::string();
  std::string openText;
  const std::size_t prefix = sizeof(kProtectedPrefix) - 1;
  if (stored.compare(0, prefix, kProtectedPrefix) == 0) {
    if (!protector_.Unprotect(stored.substr(prefix), &openText)) return std::string();
  } else {
    // The older sealed form: read once, kept from now on protected.
    openText = UnsealOpenText(stored);
    if (!openText.empty()) {
      const std::string protectedText = protector_.Protect(openText);
      if (!protectedText.empty())
        store_.Write(kConfigLoadFile, kRegisterSection, kOpenTextKey, kProtectedPrefix + protectedText);
    }
  }
  const std::size_t amp = openText.find('&');
  if (amp == std::string::npos || amp + kTokenOffset > openText.size()) return std::string();
  const std::size_t start = amp + kTokenOffset;
  const std::size_t end = openText.find('&', start);
  return openText.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string GameAccountListPath(const std::string& apiid) {
  return "./../tessariadata" + apiid + "/data/account/micro_account.txt";
}

bool IsAccountInGameList(const std::string& account, const std::string& apiid) {
  if (!IsDigitsOnly(apiid)) return false;  // the apiid names a folder
  std::ifstream file(GameAccountListPath(apiid), std::ios::binary);
  if (!file) return false;
  // The game writes the list as a Windows text file: a line ends at LF, with
  // the CR before it dropped; a line longer than a piece is read in pieces.
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t at = 0;; at += kListLinePiece) {
      if (line.substr(at, kListLinePiece) == account) return true;
      if (at + kListLinePiece >= line.size()) break;
    }
  }
  return false;
}
