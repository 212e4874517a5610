/*
 * Connects the launcher's settings, saved accounts, profile store and statistics to the login
 * window. ReadLauncherSettings fills the settings and points the UI text source and the HTTPS CA
 * file at them; BindLoginWindowToLauncher fills a LayerServices with callbacks and installs it.
 * Callbacks that use the settings capture them by reference and read them when called, so the
 * settings must outlive the window; the store-based callbacks open SystemProfileStore on every
 * call.
 */
#include "window/launcher_binding.h"
#include <cstdlib>
#include <ctime>
#include "account/auth_salts.h"
#include "account/saved_accounts.h"
#include "account/token_protector.h"
#include "services/device/device_identity.h"
#include "services/log/logger.h"
#include "services/net/http_transfer.h"
#include "services/text/utf_conversion.h"
#include "settings/endpoints.h"
#include "settings/launcher_settings.h"
#include "settings/page_roles.h"
#include "settings/profile_store.h"
#include "stats/action_report.h"
#include "stats/event_record.h"
#include "stats/report_manager.h"
#include "dialogs/ui_texts.h"
#include "window/layer_binding_rules.h"
#include "window/layer_services.h"

namespace {
// The saved accounts of this run: loaded once, then kept with the file.
SavedAccounts& Accounts() {
  // Built on first use by a static initialiser, which the language runs once even across threads,
  // so the file is read once and later saves go through the same object.
  static SavedAccounts accounts = [] {
    SavedAccounts loaded(SystemProfileStore(), UserDataProtection());
    loaded.Load();
    return loaded;
  }();
  return accounts;
}
}  // namespace

void UseSettingsTexts(const LauncherSettings& settings) {
  UiTextSource source;
  // Looks the number up in the settings' table on each call and converts the UTF-8 entry, so the
  // current table is always used; a number missing from it gives the caller's fallback.
  source.text = [&settings](int number, const std::wstring& fallback) {
    const UiTextTable& texts = settings.texts();
    const auto found = texts.find(number);
    return found == texts.end() ? fallback : Utf8ToWide(found->second);
  };
  source.language = [&settings] { return settings.language(); };
  SetUiTextSource(std::move(source));
}

void ReadLauncherSettings(ProfileStore& store, LauncherSettings* settings) {
  settings->ReadDev(store);
  LoadApiid(store, settings);
  settings->DetectLanguage();
  settings->LoadTexts(kUiTextTableFile, 1);
  // The table's texts reach the windows only once this installs the settings as the UI text
  // source.
  UseSettingsTexts(*settings);
  SetHttpCaFile(HttpsCaFile(store));
}

void BindLoginWindowToLauncher(const LauncherSettings& settings) {
  LayerServices s;
  s.isOverseas = [&settings] { return settings.IsOverseas(); };
  s.devValue = [&settings] { return settings.DevValue(); };
  s.apiid = [&settings] { return settings.apiid(); };
  s.versionFileUrl = [](bool overseas, int dev) { return VersionFileUrl(SystemProfileStore(), overseas, dev); };
  s.reportEndpoint = [](bool overseas) { return ReportEndpoint(SystemProfileStore(), overseas); };
  s.actionReportBody = [](int code, const std::string& apiid, const std::string& version) {
    // The report body is stamped with the std::time value at the moment of the call.
    return ActionReportBody(code, apiid, version, static_cast<std::int64_t>(std::time(nullptr)));
  };
  s.pageUrl = [](WebPageRole role, bool overseas) {
    return Utf8ToWide(PageUrl(SystemProfileStore(), PageSettingRole(role, overseas)));
  };
  s.reportEvent = [&settings](const std::string& eventCode, const std::string& element) {
    ReportManager::Get().Report(element, kLoginWindowCard, eventCode, settings.DevValue(), 0,
                                EventChannel(element, settings.apiid()));
  };
  s.savedAccounts = [] {
    std::vector<std::wstring> names;
    for (const std::string& name : Accounts().list()) names.push_back(Utf8ToWide(name));
    return names;
  };
  s.authServiceUrl = [](int dev, bool overseas) {
    // A fresh std::rand value goes into every auth service URL built.
    return AuthServiceUrl(SystemProfileStore(), dev, overseas, std::rand());
  };
  s.authSalts = [] { return ReadAuthSalts(SystemProfileStore()); };
  s.deviceId = [] { return GetDeviceId(); };
  s.reportStartGame = [&settings](const std::string& eventCode, std::int64_t uin, const std::string& millis,
                                  const std::string& detail) {
    // Only the first two standby fields are filled, the milliseconds text and the detail; the
    // other eight stay empty.
    std::array<std::string, 10> standby;
    standby[0] = millis;
    standby[1] = detail;
    ReportManager::Get().Report("StartGame", kLoginWindowCard, eventCode, settings.DevValue(), uin,
                                EventChannel("StartGame", settings.apiid()), standby);
  };
  s.log = [](const std::string& line, int level) { LogLine(line, level); };
  s.saveUsername = [](const std::string& account, bool remember) { Accounts().SaveUsername(account, remember); };
  s.saveRegistration = [](const std::string& openText, const std::string& account) {
    // A false return means the registration was not kept; that is logged as an error with the open
    // text's size rather than passed on.
    if (Accounts().SaveRegistration(openText, account)) return;
    // Nothing is logged when no logger instance exists.
    if (Logger* logger = Logger::Instance()) {
      logger->Log("registration not kept: its open text (" + std::to_string(openText.size()) +
                      " bytes) is longer than can be stored",
                  kLogError);
    }
  };
  s.registeredUser = [] { return Accounts().RegisteredUser(); };
  s.registrationToken = [] { return Accounts().ReadRegistrationToken(); };
  s.isAccountInGameList = [&settings](const std::string& account) {
    return IsAccountInGameList(account, settings.apiid());
  };
  SetLayerServices(std::move(s));
}
