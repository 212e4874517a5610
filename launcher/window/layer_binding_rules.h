// How the login window's requests map onto the launcher's settings and
// statistics.
#pragma once
#include <string>
#include "window/layer_services.h"

// The PAGE_URL_<role> setting's role of a page for the edition.
std::string PageSettingRole(WebPageRole role, bool overseas);
// The "channel" of an event record of the element: empty for the home page,
// the apiid for every other element.
std::string EventChannel(const std::string& element, const std::string& apiid);
