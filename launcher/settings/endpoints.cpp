/*
 * Builds the launcher's service and page addresses from layered settings that fall back to
 * build-time defaults. Each public function picks a setting key and default by region, test flag
 * or environment and reads it through LayeredSetting. Join then adds a path, and WithPort a port.
 * PageUrl maps a checked role name to a PAGE_URL_ key and its built-in default.
 */
#include "settings/endpoints.h"

#include <cstdlib>

#include "settings/build_defaults.h"
#include "settings/layered_setting.h"

namespace {

// Apiids from 400 up count as overseas in SettingsServiceUrl.
constexpr int kFirstOverseasApiid = 400;

// base + path, with one "/" between them.
std::string Join(std::string base, const char* path) {
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

struct PageDefault {
  const char* role;
  const char* url;
};

constexpr PageDefault kPageDefaults[] = {
    {"HOME_DOMESTIC", TESSARIA_PAGE_URL_HOME_DOMESTIC},
    {"HOME_OVERSEAS", TESSARIA_PAGE_URL_HOME_OVERSEAS},
    {"SERVICE_DOMESTIC", TESSARIA_PAGE_URL_SERVICE_DOMESTIC},
    {"SERVICE_OVERSEAS", TESSARIA_PAGE_URL_SERVICE_OVERSEAS},
    {"PRIVACY", TESSARIA_PAGE_URL_PRIVACY},
    {"TERMS", TESSARIA_PAGE_URL_TERMS},
    {"CHILDREN_PRIVACY", TESSARIA_PAGE_URL_CHILDREN_PRIVACY},
    {"LICENSE", TESSARIA_PAGE_URL_LICENSE},
    {"NEWS_DOMESTIC", TESSARIA_PAGE_URL_NEWS_DOMESTIC},
    {"NEWS_OVERSEAS", TESSARIA_PAGE_URL_NEWS_OVERSEAS},
};

// Only uppercase letters, digits and underscores pass, so a role cannot put any other character
// into the PAGE_URL_ key.
bool IsRoleName(const std::string& role) {
  if (role.empty()) return false;
  for (const char c : role) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// base with ":port" after its host, unless it names a port already.
std::string WithPort(const std::string& base, int port) {
  const std::size_t scheme = base.find("://");
  const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  std::size_t hostEnd = base.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = base.size();
  const std::string authority = base.substr(hostStart, hostEnd - hostStart);
  const std::size_t bracket = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  // A colon after the last ']' means a port is present. "[::1]:8080" is kept as it is, while in
  // "[::1]" the colons lie inside the brackets and a port is added.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) return base;
  return base.substr(0, hostEnd) + ":" + std::to_string(port) + base.substr(hostEnd);
}

}  // namespace

std::string SettingsServiceUrl(ProfileStore& store, const std::string& apiid) {
  // atoi yields 0 for a non-numeric apiid, which therefore counts as domestic, while "401" counts
  // as overseas. The apiid is appended exactly as given.
  const bool domestic = std::atoi(apiid.c_str()) < kFirstOverseasApiid;
  const std::string base = domestic ? LayeredSetting(store, "SETTINGS_URL_DOMESTIC", TESSARIA_SETTINGS_URL_DOMESTIC)
                                    : LayeredSetting(store, "SETTINGS_URL_OVERSEAS", TESSARIA_SETTINGS_URL_OVERSEAS);
  return Join(base, "/loadset/loadresget.php?apiid=") + apiid;
}

std::string VersionFileUrl(ProfileStore& store, bool overseas, int devValue) {
  // The overseas file ignores devValue.
  if (overseas) {
    return Join(LayeredSetting(store, "VERSION_URL_OVERSEAS", TESSARIA_VERSION_URL_OVERSEAS), "/web/game/version.json");
  }
  const std::string base = LayeredSetting(store, "VERSION_URL_DOMESTIC", TESSARIA_VERSION_URL_DOMESTIC);
  return Join(base, devValue == 1 ? "/game/version-test.json" : "/game/version.json");
}

std::string EventEndpoint(ProfileStore& store, int env) {
  switch (env) {
    case 1:
      return LayeredSetting(store, "EVENT_URL_TEST", TESSARIA_EVENT_URL_TEST);
    case 10:
      return LayeredSetting(store, "EVENT_URL_OVERSEAS_A", TESSARIA_EVENT_URL_OVERSEAS_A);
    case 11:
      return LayeredSetting(store, "EVENT_URL_OVERSEAS_B", TESSARIA_EVENT_URL_OVERSEAS_B);
    // Every env other than 1, 10 and 11, 0 included, uses the domestic endpoint.
    default:
      return LayeredSetting(store, "EVENT_URL_DOMESTIC", TESSARIA_EVENT_URL_DOMESTIC);
  }
}

std::string ReportEndpoint(ProfileStore& store, bool overseas) {
  return overseas ? LayeredSetting(store, "STATS_URL_OVERSEAS", TESSARIA_STATS_OVERSEAS_URL)
                  : LayeredSetting(store, "STATS_URL_DOMESTIC", TESSARIA_STATS_DOMESTIC_URL);
}

std::string PageUrl(ProfileStore& store, const std::string& role) {
  if (!IsRoleName(role)) return std::string();
  std::string builtIn;
  for (const PageDefault& page : kPageDefaults) {
    // A role not in the table gets an empty default.
    if (role == page.role) builtIn = page.url;
  }
  return LayeredSetting(store, "PAGE_URL_" + role, builtIn);
}

std::string HttpsCaFile(ProfileStore& store) { return LayeredSetting(store, "HTTPS_CA_FILE", TESSARIA_HTTPS_CA_FILE); }

std::string AuthServiceUrl(ProfileStore& store, int devValue, bool overseas, int random) {
  static const int kProductionPorts[] = {14100, 14110, 14120, 14130, 14140, 14150};
  constexpr int kTestPort = 14000;
  std::string base;
  int port = kTestPort;
  // The test address always uses port 14000, whatever overseas says.
  if (devValue == 1) {
    base = LayeredSetting(store, "AUTH_URL_TEST", TESSARIA_AUTH_URL_TEST);
  } else {
    base = overseas ? LayeredSetting(store, "AUTH_URL_OVERSEAS", TESSARIA_AUTH_URL_OVERSEAS)
                    : LayeredSetting(store, "AUTH_URL_DOMESTIC", TESSARIA_AUTH_URL_DOMESTIC);
    // The sign is dropped before the modulo: random -7 gives 7 % 6 = 1, so port 14110. A port
    // already in the configured address wins, since WithPort keeps it.
    port = kProductionPorts[(random < 0 ? -random : random) % 6];
  }
  return Join(WithPort(base, port), "/login/auth_security");
}
