/*
 * Derives the device identifier from a new GUID, registry strings and WMI serials, and keeps it in
 * two stores: a registry value under the current user and a Base64 profile file. GetDeviceId reads
 * both stores and trusts them when they hold the same text, or when only the file has one.
 * Otherwise DeriveAndStoreDeviceId derives a new identifier, writes it to the registry only if the
 * registry was empty, and rewrites the file with the registry's identifier. DeviceIdCache keeps
 * the result, so later calls read neither store.
 */
#include "services/device/device_identity.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "handles/com_handles.h"
#include "handles/win_handles.h"
#include "services/device/device_id_rules.h"
#include "services/device/hardware_query.h"
#include "services/text/utf_conversion.h"

namespace {

const wchar_t kStoreKey[] = L"Software\\SysDevice_Tessa";
const wchar_t kStoreValue[] = L"deviceidd";
const char kProfilePath[] = "./achive_profile";

// A plain string value of the local machine's 64-bit view, narrowed by
// keeping the low byte of every UTF-16 unit; false when missing or of
// another type.
bool ReadMachineString(const wchar_t* path, const wchar_t* name, std::string* text) {
  RegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WOW64_64KEY)) return false;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return false;
  }
  // The reported size is in bytes. Halving it and adding one unit leaves a zero at the end even
  // when the stored text has none; for example, 10 bytes gives 6 units.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &size) != ERROR_SUCCESS) {
    return false;
  }
  text->clear();
  for (wchar_t unit : value) {
    // The zero-filled buffer is longer than the text, so the copy stops at the first zero unit
    // rather than at the end of the buffer.
    if (unit == L'\0') break;
    *text += static_cast<char>(unit & 0xFF);
  }
  return true;
}

std::string NewGuidText() {
  GUID guid = {};
  CoCreateGuid(&guid);
  return FormatGuid(guid.Data1, guid.Data2, guid.Data3, guid.Data4);
}

void WriteRegistryDeviceId(const std::string& id) {
  RegKey software;
  // If either the open or the create fails, the function returns without writing anything and
  // reports nothing.
  if (!software.Open(HKEY_CURRENT_USER, L"Software", KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) return;
  RegKey store;
  if (!store.Create(software.get(), L"SysDevice_Tessa", KEY_SET_VALUE)) return;
  const std::u16string wide = Utf8ToUtf16(id);
  // The byte count includes the terminating zero unit. A 35-character identifier gives 36 units,
  // which is 72 bytes.
  RegSetValueExW(store.get(), kStoreValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                 static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)));
}

void WriteProfileDeviceId(const std::string& id) {
  // Truncating means the file holds only the newly encoded profile.
  std::ofstream file(kProfilePath, std::ios::binary | std::ios::trunc);
  file << EncodeDeviceProfile(id);
}

}  // namespace

std::string DeriveDeviceId() {
  winSystemInfo hardware;
  hardware.CollectHardwareInfo();
  DeviceSeedParts parts;
  parts.guid = NewGuidText();
  // The processor identifier is read on every system; if the read fails, it stays empty.
  ReadMachineString(L"Hardware\\Description\\system\\CentralProcessor\\0", L"Identifier", &parts.processor);
  parts.preVista = IsPreVista();
  // The machine GUID is read only from Vista on, which matches DeviceSeed: it ignores the machine
  // GUID when preVista is set.
  if (!parts.preVista) {
    parts.hasMachineGuid = ReadMachineString(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", &parts.machineGuid);
  }
  // These are winSystemInfo slots 1, 2 and 4. Each is empty when collection was skipped or its
  // query found nothing.
  parts.diskSerial = hardware.value(1);
  parts.boardSerial = hardware.value(2);
  parts.biosSerial = hardware.value(4);
  return DeviceIdFromSeed(DeviceSeed(parts));
}

std::string ReadRegistryDeviceId() {
  RegKey key;
  DWORD size = 0;
  if (!key.Open(HKEY_CURRENT_USER, kStoreKey, KEY_QUERY_VALUE) ||
      RegQueryValueExW(key.get(), kStoreValue, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    std::fprintf(stderr, "read regedit fail\n");
    return std::string();
  }
  // Twice the size, zero-filled: the text ends in a zero unit even when the
  // stored value has none.
  std::u16string value(size, u'\0');
  DWORD read = size * 2;
  if (RegQueryValueExW(key.get(), kStoreValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&value[0]), &read) !=
      ERROR_SUCCESS) {
    return std::string();
  }
  // Only the text before the first zero unit is converted.
  return Utf16ToUtf8(value.substr(0, value.find(u'\0')));
}

std::string ReadProfileDeviceId() {
  std::ifstream file(kProfilePath, std::ios::binary);
  if (!file) return std::string();
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return DecodeDeviceProfile(text);
}

std::string DeriveAndStoreDeviceId(char* buffer, std::size_t capacity) {
  const std::string derived = DeriveDeviceId();
  if (buffer && capacity > 0) {
    // The copy is cut so the terminator fits. With capacity 51, up to 50 characters are copied,
    // and a 35-character identifier goes in whole.
    const std::size_t length = derived.size() < capacity - 1 ? derived.size() : capacity - 1;
    std::memcpy(buffer, derived.data(), length);
    buffer[length] = '\0';
  }
  // An existing registry identifier is never overwritten here.
  std::string stored = ReadRegistryDeviceId();
  if (stored.empty()) {
    stored = derived;
    WriteRegistryDeviceId(derived);
  }
  // When the registry held another identifier, the file gets that one while
  // this run uses the new one; the next run finds both stores equal.
  WriteProfileDeviceId(stored);
  return derived;
}

std::string DeviceIdCache::GetDeviceId() {
  if (!cached_.empty()) return cached_;
  const std::string registry = ReadRegistryDeviceId();
  const std::string profile = ReadProfileDeviceId();
  // Both stores must be non-empty and equal for the stored identifier to be used.
  if (!registry.empty() && profile == registry) {
    cached_ = registry;
  } else if (registry.empty() && !profile.empty()) {
    cached_ = profile;  // the registry is not written
  } else {
    char buffer[51];
    // This caches the newly derived identifier even when the registry kept a different one, so
    // this run can differ from both stores.
    cached_ = DeriveAndStoreDeviceId(buffer, sizeof(buffer));
  }
  return cached_;
}

std::string GetDeviceId() {
  // The cache is built on the first call and shared by every later caller of this function.
  static DeviceIdCache cache;
  return cache.GetDeviceId();
}
