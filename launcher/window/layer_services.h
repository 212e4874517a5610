// What the login window needs from the rest of the launcher: the edition and
// channel, the hosts it calls (settings, read at the moment of use), the
// statistics, the saved accounts and the system browser. The program binds
// these to its settings, statistics and account list at start-up; tests bind
// recorders. Until bound: the domestic edition, apiid "110", no hosts (no
// request is made), no statistics, no saved accounts, and pages open in the
// system browser.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "account/auth_request.h"
#include "settings/page_roles.h"

struct LayerServices {
  std::function<bool()> isOverseas;
  std::function<int()> devValue;
  std::function<std::string()> apiid;
  // Whole URL of the version file for the edition and dev value.
  std::function<std::string(bool overseas, int devValue)> versionFileUrl;
  // Where action reports go for the edition.
  std::function<std::string(bool overseas)> reportEndpoint;
  // Body of an action report (code, apiid, matched version).
  std::function<std::string(int code, const std::string& apiid, const std::string& version)> actionReportBody;
  // Address of a web page of the edition.
  std::function<std::wstring(WebPageRole role, bool overseas)> pageUrl;
  // One event record of the login window: event code and element.
  std::function<void(const std::string& eventCode, const std::string& element)> reportEvent;
  // The saved account names, in list order.
  std::function<std::vector<std::wstring>()> savedAccounts;
  // Hands an address the window checked to the system browser.
  std::function<void(const std::wstring& address)> openAddress;

  // The account service's sign-in URL for the dev value and edition.
  std::function<std::string(int devValue, bool overseas)> authServiceUrl;
  // The salts the account requests are signed with.
  std::function<AuthSalts()> authSalts;
  // The device identifier (never logged: it is the quick accounts' password).
  std::function<std::string()> deviceId;
  // The result of a start-game request: "success" or "failed", with the
  // account number, the milliseconds since the click and the detail.
  std::function<void(const std::string& eventCode, std::int64_t uin, const std::string& millis,
                     const std::string& detail)>
      reportStartGame;
  // A line of the launcher's log at a level (0 error ... 2 information).
  std::function<void(const std::string& line, int level)> log;
  // The saved accounts (one list for the whole run): remember an account
  // after a sign-in; the registration's record and token; the game's list.
  std::function<void(const std::string& account, bool remember)> saveUsername;
  std::function<void(const std::string& openText, const std::string& account)> saveRegistration;
  std::function<std::string()> registeredUser;
  std::function<std::string()> registrationToken;
  std::function<bool(const std::string& account)> isAccountInGameList;
};

void SetLayerServices(LayerServices services);
const LayerServices& GetLayerServices();
