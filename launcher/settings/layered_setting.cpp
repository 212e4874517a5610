/*
 * Looks a key up in configload.ini, then in configbase.ini, and the first non-empty value wins.
 * kSettingSize caps a value at 1023 bytes.
 */
#include "settings/layered_setting.h"

#include "settings/profile_store.h"

namespace {
constexpr int kSettingSize = 1024;
}

std::string LayeredSetting(ProfileStore& store, const std::string& key, const std::string& builtIn) {
  for (const char* file : {kConfigLoadFile, kConfigBaseFile}) {
    std::string value = store.Read(file, kOptionSection, key, "", kSettingSize);
    if (!value.empty()) return value;
  }
  return builtIn;
}
