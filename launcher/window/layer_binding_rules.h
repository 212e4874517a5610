// How the login window's event records map onto the launcher's statistics.
#pragma once
#include <string>

// The "channel" of an event record of the element: empty for the home page,
// the apiid for every other element.
std::string EventChannel(const std::string& element, const std::string& apiid);
