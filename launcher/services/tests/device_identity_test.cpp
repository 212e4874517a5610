/*
 * Runs the device identifier through its two stores, a registry value under the current user and
 * the "achive_profile" file in the current folder, checking which store wins and what gets written
 * back. Each case starts with the registry key removed and runs in a scratch current folder, so
 * the file name always resolves inside it. The WMI and hardware checks expect a machine where only
 * indexes 1, 2 and 4 can have values and the system is not pre-Vista.
 */
#include "services/device/device_identity.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/scratch_folder.h"
#include "services/device/device_id_rules.h"
#include "services/device/hardware_query.h"

namespace {

bool LooksLikeDeviceId(const std::string& id) {
  // 35 characters: "WIN" followed by 32 lowercase hex digits.
  return id.size() == 35 && id.rfind("WIN", 0) == 0 && id.find_first_not_of("0123456789abcdef", 3) == std::string::npos;
}

// Runs each test in a fresh temporary current folder (the profile file's
// home) with the registry store removed before and after.
class DeviceIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveRegistryStore(); }
  void TearDown() override { RemoveRegistryStore(); }
  // Deleting the key also drops the value, so each case starts with no stored identifier.
  static void RemoveRegistryStore() { RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\SysDevice_Tessa"); }
  static void SetRegistryStore(const std::wstring& id) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\SysDevice_Tessa", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The size in bytes includes the terminating wide zero.
    RegSetValueExW(key, L"deviceidd", 0, REG_SZ, reinterpret_cast<const BYTE*>(id.c_str()),
                   static_cast<DWORD>((id.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  static bool RegistryStoreExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\SysDevice_Tessa", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
      return false;
    }
    // Only asks whether the value exists; no data is read.
    const bool exists = RegQueryValueExW(key, L"deviceidd", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
  }
  static void SetProfile(const std::string& text) {
    // The name is relative, so the file lands in the scratch folder made current by folder_.
    std::ofstream file("achive_profile", std::ios::binary | std::ios::trunc);
    file << text;
  }
  static std::string ProfileBytes() {
    std::ifstream file("achive_profile", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

  // Constructed before SetUp runs, so the registry cleanup and every file access already happen
  // inside the entered folder.
  tessaria::test::ScratchFolder folder_{tessaria::test::ScratchFolder::Current::Enter, "device-id"};
  const std::string stored_ = "WIN0123456789abcdef0123456789abcdef";
  const std::wstring storedWide_ = L"WIN0123456789abcdef0123456789abcdef";
};

TEST_F(DeviceIdentityTest, WmiAnswersTheHardwareQueries) {
  for (int index : {1, 2, 4}) {
    std::vector<std::string> values;
    // Asks for at most one value per index.
    const int count = QueryWmi(index, &values, 1);
    EXPECT_GE(count, 0) << index;
    EXPECT_LE(count, 1);
    EXPECT_EQ(values.size(), static_cast<std::size_t>(count < 0 ? 0 : count));
    for (const std::string& v : values) {
      EXPECT_LE(v.size(), 127u);
      // Values come back without spaces and within 127 characters.
      EXPECT_EQ(v.find(' '), std::string::npos);
      std::printf("query %d: '%s'\n", index, v.c_str());
    }
  }
  std::vector<std::string> values;
  // An index without a query, or below 0, returns -1 and adds nothing.
  EXPECT_EQ(QueryWmi(7, &values, 1), -1);
  EXPECT_EQ(QueryWmi(-1, &values, 1), -1);
  EXPECT_TRUE(values.empty());
  EXPECT_FALSE(IsPreVista());

  winSystemInfo info;
  info.CollectHardwareInfo();
  EXPECT_TRUE(info.complete());
  // After collection these indexes are expected to hold no value.
  for (int index : {0, 3, 5, 6}) EXPECT_EQ(info.value(index), "");
}

TEST_F(DeviceIdentityTest, BothStoresAgree) {
  SetRegistryStore(storedWide_);
  SetProfile(EncodeDeviceProfile(stored_));
  const std::string profileBefore = ProfileBytes();
  DeviceIdCache cache;
  EXPECT_EQ(cache.GetDeviceId(), stored_);
  EXPECT_EQ(ReadRegistryDeviceId(), stored_);
  // When both stores agree, the profile bytes stay exactly as they were.
  EXPECT_EQ(ProfileBytes(), profileBefore);  // nothing written
}

TEST_F(DeviceIdentityTest, OnlyTheFileHoldsTheIdentifier) {
  SetProfile(EncodeDeviceProfile(stored_));
  testing::internal::CaptureStderr();
  DeviceIdCache cache;
  EXPECT_EQ(cache.GetDeviceId(), stored_);
  // The missing registry value is reported on stderr.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("read regedit fail\n"), std::string::npos);
  EXPECT_FALSE(RegistryStoreExists());  // the registry is not written
}

TEST_F(DeviceIdentityTest, OnlyTheRegistryHoldsTheIdentifier) {
  SetRegistryStore(storedWide_);
  DeviceIdCache cache;
  const std::string id = cache.GetDeviceId();
  EXPECT_TRUE(LooksLikeDeviceId(id)) << id;
  // The registry alone does not decide this run: a new identifier is derived.
  EXPECT_NE(id, stored_);  // derived for this run
  EXPECT_EQ(ReadRegistryDeviceId(), stored_);
  // The file is filled from the registry's value, not from the derived one, so the next run finds
  // both stores in agreement.
  EXPECT_EQ(ReadProfileDeviceId(), stored_);  // the file gets the registry's text
  DeviceIdCache nextRun;
  EXPECT_EQ(nextRun.GetDeviceId(), stored_);
}

TEST_F(DeviceIdentityTest, BothStoresEmptyOrDamaged) {
  // Covers no file and a file that fails to decode; both behave as if no store held an identifier.
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    RemoveRegistryStore();
    DeleteFileW(L"achive_profile");
    if (damaged) SetProfile("%%% not a profile %%%");
    testing::internal::CaptureStderr();
    DeviceIdCache cache;
    const std::string id = cache.GetDeviceId();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(LooksLikeDeviceId(id)) << id;
    // A derived identifier is written to both stores.
    EXPECT_EQ(ReadRegistryDeviceId(), id);
    EXPECT_EQ(ReadProfileDeviceId(), id);
    EXPECT_EQ(cache.GetDeviceId(), id);  // cached
    DeviceIdCache secondRun;             // a later run in the same prefix and folder
    EXPECT_EQ(secondRun.GetDeviceId(), id);
  }
}

TEST_F(DeviceIdentityTest, DerivedIdentifiersAndTheCallersBuffer) {
  const std::string first = DeriveDeviceId();
  EXPECT_TRUE(LooksLikeDeviceId(first)) << first;
  // With the machine GUID and a serial longer than one character (Wine has
  // both) the derivation itself is stable; otherwise only the stores are.
  winSystemInfo hardware;
  hardware.CollectHardwareInfo();
  // Stability is only asserted when at least one serial is longer than one character, because only
  // then does the seed avoid the per-run GUID.
  if (hardware.value(1).size() > 1 || hardware.value(2).size() > 1 || hardware.value(4).size() > 1) {
    EXPECT_EQ(DeriveDeviceId(), first);
  }
  char buffer[51];
  // Filled with 'z' so that a missing terminator would show up in the string comparison.
  std::memset(buffer, 'z', sizeof(buffer));
  const std::string stored = DeriveAndStoreDeviceId(buffer, sizeof(buffer));
  EXPECT_EQ(std::string(buffer), stored);
  char small[10];
  testing::internal::CaptureStderr();
  const std::string again = DeriveAndStoreDeviceId(small, sizeof(small));
  testing::internal::GetCapturedStderr();
  // A 10-byte buffer gets the first 9 characters and a terminating zero.
  EXPECT_EQ(std::string(small), again.substr(0, 9));
  // A second store does not overwrite the registry value written by the first.
  EXPECT_EQ(ReadRegistryDeviceId(), stored);  // the registry keeps its first identifier
  EXPECT_EQ(GetDeviceId(), GetDeviceId());
}

}  // namespace
