#pragma once
// The device as the statistics see it. The device identifier is also the
// password of quick accounts, so it never goes into a record: the records
// carry MD5 of the identifier followed by a salt, one stable value per
// device for the service's counts.
#include <string>

class ProfileStore;

// Md5Hex(deviceId + salt).
std::string StatsDeviceKey(const std::string& deviceId, const std::string& salt);

// The salt: setting STATS_DEVICE_SALT ([OPTION] of "./configload.ini", else
// "./configbase.ini", else the build's TESSARIA_STATS_DEVICE_SALT).
std::string StatsDeviceSalt(ProfileStore& store);
