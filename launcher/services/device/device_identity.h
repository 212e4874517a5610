#pragma once
#include <cstddef>
#include <string>

// The device identifier: "WIN" + 32 lowercase hexadecimal digits, derived
// once from hardware and system data and kept in two stores, the registry
// value "deviceidd" under HKEY_CURRENT_USER\Software\SysDevice_Tessa and the
// file "./achive_profile" in the current folder (the launcher's folder).

// A new identifier (see DeviceSeed).
std::string DeriveDeviceId();

// Derives a new identifier, copies it into buffer (zero-terminated, cut to
// capacity - 1 characters) and updates the stores: the registry gets it when
// it has no identifier yet; the file gets the registry's identifier (or this
// one). Returns the new identifier.
std::string DeriveAndStoreDeviceId(char* buffer, std::size_t capacity);

// The stored texts, or empty ones.
std::string ReadRegistryDeviceId();
std::string ReadProfileDeviceId();

// The identifier with its cache. The main window and the statistics module
// each keep one (on the window thread).
class DeviceIdCache {
 public:
  // The cached identifier; on first use read from the stores, or derived and
  // stored when they are empty or disagree.
  std::string GetDeviceId();

 private:
  std::string cached_;
};

// The process's shared cache.
std::string GetDeviceId();
