// The version file the login window reads at start: which client version
// the service announces for this channel.
#pragma once
#include <string>

// The "version_init" text of the first object of the body's "newVersion"
// array whose "channel_id" text equals `apiid` and that has a "version_init"
// text; false when the body is no JSON object or nothing matches.
bool FindChannelVersion(const std::string& body, const std::string& apiid, std::string* version);
