#pragma once
// Every host the launcher calls is a setting (see layered_setting.h), read at
// the moment of use. The keys and their build defaults are listed in the
// README.
#include <string>

class ProfileStore;

// The settings service's update-server list for an apiid: the domestic base
// (SETTINGS_URL_DOMESTIC) for an apiid below 400, else the overseas one
// (SETTINGS_URL_OVERSEAS), + "/loadset/loadresget.php?apiid=" + apiid.
std::string SettingsServiceUrl(ProfileStore& store, const std::string& apiid);

// The version file: overseas VERSION_URL_OVERSEAS + "/web/game/version.json";
// domestic VERSION_URL_DOMESTIC + "/game/version-test.json" for dev value 1,
// else + "/game/version.json".
std::string VersionFileUrl(ProfileStore& store, bool overseas, int devValue);

// Where launcher event records go, by env: 1 EVENT_URL_TEST, 10
// EVENT_URL_OVERSEAS_A, 11 EVENT_URL_OVERSEAS_B, any other EVENT_URL_DOMESTIC
// (whole URLs).
std::string EventEndpoint(ProfileStore& store, int env);

// Where action reports go: STATS_URL_OVERSEAS or STATS_URL_DOMESTIC (whole
// URLs, the same keys and build defaults as the engine's report endpoints).
std::string ReportEndpoint(ProfileStore& store, bool overseas);

// The web page of a role (PAGE_URL_<role>): HOME_DOMESTIC, HOME_OVERSEAS,
// SERVICE_DOMESTIC, SERVICE_OVERSEAS, PRIVACY, TERMS, CHILDREN_PRIVACY,
// LICENSE, NEWS_DOMESTIC, NEWS_OVERSEAS. Another role has no build default (an
// empty text unless an INI file names it); a role of other characters than
// A-Z, 0-9 and "_" gives an empty text.
std::string PageUrl(ProfileStore& store, const std::string& role);

// HTTPS_CA_FILE: a PEM file of roots trusted besides the system store (test
// and private deployments); empty for none. Verification stays on either way.
std::string HttpsCaFile(ProfileStore& store);

// The account service's sign-in endpoint: AUTH_URL_TEST for dev value 1, else
// AUTH_URL_OVERSEAS or AUTH_URL_DOMESTIC, + "/login/auth_security". A base
// that names no port gets 14000 (test) or one of 14100, 14110, ..., 14150
// picked by random (any non-negative number; the caller passes rand()); a
// base that names its own port (the build defaults' 9, a stand-in's) keeps it.
std::string AuthServiceUrl(ProfileStore& store, int devValue, bool overseas, int random);
