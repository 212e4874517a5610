/*
 * Holds one process-wide LayerServices, built from defaults on first access, that the login window
 * reads through GetLayerServices and the launcher replaces through SetLayerServices. Each default
 * returns an empty or false value or does nothing, except apiid, which returns "110", and
 * openAddress, which passes the address to OpenInSystemBrowser. SetLayerServices rebuilds the
 * defaults before copying in the given members, so no member survives from an earlier call.
 */
#include "window/layer_services.h"
#include "settings/shell_browser.h"

namespace {

// Every member is given a target, so callers can invoke any of them without first checking for an
// empty std::function.
LayerServices Defaults() {
  LayerServices s;
  s.isOverseas = [] { return false; };
  s.devValue = [] { return 0; };
  s.apiid = [] { return std::string("110"); };
  s.versionFileUrl = [](bool, int) { return std::string(); };
  s.reportEndpoint = [](bool) { return std::string(); };
  s.actionReportBody = [](int, const std::string&, const std::string&) { return std::string(); };
  s.pageUrl = [](WebPageRole, bool) { return std::wstring(); };
  s.reportEvent = [](const std::string&, const std::string&) {};
  s.savedAccounts = [] { return std::vector<std::wstring>(); };
  s.openAddress = &OpenInSystemBrowser;
  s.authServiceUrl = [](int, bool) { return std::string(); };
  s.authSalts = [] { return AuthSalts(); };
  s.deviceId = [] { return std::string(); };
  s.reportStartGame = [](const std::string&, std::int64_t, const std::string&, const std::string&) {};
  s.log = [](const std::string&, int) {};
  s.saveUsername = [](const std::string&, bool) {};
  s.saveRegistration = [](const std::string&, const std::string&) {};
  s.registeredUser = [] { return std::string(); };
  s.registrationToken = [] { return std::string(); };
  s.isAccountInGameList = [](const std::string&) { return false; };
  return s;
}

// The function-local static is built on first call, so the defaults exist before any Set or Get
// whatever the order of static initialization; C++11 makes that first construction thread-safe.
LayerServices& Current() {
  static LayerServices services = Defaults();
  return services;
}

}  // namespace

void SetLayerServices(LayerServices services) {
  // A member left empty keeps its default.
  LayerServices& current = Current();
  // Resetting first makes a member left empty in services fall back to its default rather than to
  // an earlier binding; SetLayerServices({}) therefore restores every default, as the tests do
  // when they finish.
  current = Defaults();
  // A member is moved only when it holds a target; a member added to LayerServices needs its own
  // line here, or a value bound for it is dropped.
  if (services.isOverseas) current.isOverseas = std::move(services.isOverseas);
  if (services.devValue) current.devValue = std::move(services.devValue);
  if (services.apiid) current.apiid = std::move(services.apiid);
  if (services.versionFileUrl) current.versionFileUrl = std::move(services.versionFileUrl);
  if (services.reportEndpoint) current.reportEndpoint = std::move(services.reportEndpoint);
  if (services.actionReportBody) current.actionReportBody = std::move(services.actionReportBody);
  if (services.pageUrl) current.pageUrl = std::move(services.pageUrl);
  if (services.reportEvent) current.reportEvent = std::move(services.reportEvent);
  if (services.savedAccounts) current.savedAccounts = std::move(services.savedAccounts);
  if (services.openAddress) current.openAddress = std::move(services.openAddress);
  if (services.authServiceUrl) current.authServiceUrl = std::move(services.authServiceUrl);
  if (services.authSalts) current.authSalts = std::move(services.authSalts);
  if (services.deviceId) current.deviceId = std::move(services.deviceId);
  if (services.reportStartGame) current.reportStartGame = std::move(services.reportStartGame);
  if (services.log) current.log = std::move(services.log);
  if (services.saveUsername) current.saveUsername = std::move(services.saveUsername);
  if (services.saveRegistration) current.saveRegistration = std::move(services.saveRegistration);
  if (services.registeredUser) current.registeredUser = std::move(services.registeredUser);
  if (services.registrationToken) current.registrationToken = std::move(services.registrationToken);
  if (services.isAccountInGameList) current.isAccountInGameList = std::move(services.isAccountInGameList);
}

// The reference stays valid for the whole run, but a later SetLayerServices overwrites the members
// it refers to, so copy the struct first if the old bindings must be kept, as the binding test
// does.
const LayerServices& GetLayerServices() { return Current(); }
