#pragma once
// Account numbers the launcher remembers between runs, in "./configload.ini":
// [USERNAME] holds the three most recent sign-ins ("0" newest), [REGISTER]
// the last registration (its account and its sealed open text).
#include <cstddef>
#include <deque>
#include <string>

class ProfileStore;
class TokenProtector;

class SavedAccounts {
 public:
  // The protector keeps the registration's open text (it holds a sign-in
  // token) from other users and other computers.
  SavedAccounts(ProfileStore& store, const TokenProtector& protector) : store_(store), protector_(protector) {}

  // Fills the list from [USERNAME] in file order (a section text of at most
  // 256 characters; a longer one is cut).
  void Load();
  // Remembers an account after a successful sign-in or registration, unless
  // it is empty, remembering is off, or it is in the list already. The file
  // gets the account under "0" and the list's first two entries under "1" and
  // "2" (as far as they exist); the list gets it at its end and, when it held
  // three or more, loses its first entry. True when something was saved.
  bool SaveUsername(const std::string& account, bool rememberAccount);
  // After a successful registration: the protected open text (unless the
  // open text is empty; the value is kProtectedPrefix + the protector's form)
  // and the account of the registration. An open text longer than
  // kMaxSavedOpenTextBytes, or whose protected form would not fit
  // kMaxStoredOpenTextChars, is refused: false, and nothing is written.
  bool SaveRegistration(const std::string& openText, const std::string& account);
  // The account of the last registration (at most 29 characters), or empty.
  std::string RegisteredUser() const;
  // The token of the last registration's open text ("Uin=...&token=<token>&
  // sign=..."): the text from 7 characters after the first "&" up to the next
  // "&"; empty when nothing is stored or the protection cannot be opened. A
  // value in the older sealed form (SealOpenText) is read once and written
  // back protected.
  std::string ReadRegistrationToken() const;

  // In the order of the account box: the entries loaded, then those saved.
  const std::deque<std::string>& list() const { return list_; }

 private:
  ProfileStore& store_;
  const TokenProtector& protector_;
  std::deque<std::string> list_;
};

// The longest registration open text kept (bytes). The longest an accepted
// reply can give (kMaxReplyOpenText) fits with room to spare.
constexpr std::size_t kMaxSavedOpenTextBytes = 2048;
// The longest stored value of "REGISTER" / "1" (characters), read back whole:
// the prefix and the Base64 of the protected form of kMaxSavedOpenTextBytes
// (about 4/3 of it and the protection's header) fit.
constexpr std::size_t kMaxStoredOpenTextChars = 4095;

// Marks a protected open text in "REGISTER" / "1" (no Base64 character, so
// the older sealed form never starts with it).
constexpr char kProtectedPrefix[] = "dp1:";

// "./../tessariadata" + apiid + "/data/account/micro_account.txt": the game
// client's accounts on this computer, one per line.
std::string GameAccountListPath(const std::string& apiid);

// True when a line of the game's account list equals the account. Lines are
// read in pieces of at most 29 characters (a longer line gives several
// pieces); a missing file, or an apiid that is not all digits, gives false.
bool IsAccountInGameList(const std::string& account, const std::string& apiid);
