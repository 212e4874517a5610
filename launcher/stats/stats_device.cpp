/*
 * Derives the device key the statistics carry and reads the salt used to derive it.
 */
#include "stats/stats_device.h"

#include "codecs/md5.h"
#include "settings/layered_setting.h"

std::string StatsDeviceKey(const std::string& deviceId, const std::string& salt) { return Md5Hex(deviceId + salt); }

std::string StatsDeviceSalt(ProfileStore& store) {
  return LayeredSetting(store, "STATS_DEVICE_SALT", TESSARIA_STATS_DEVICE_SALT);
}
