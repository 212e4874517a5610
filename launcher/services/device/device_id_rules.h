#pragma once
#include <string>

// The portable rules of the device identifier ("WIN" + 32 lowercase
// hexadecimal digits): value clean-up, the seed, and the profile file's form.

// Number of hardware queries (see QueryWmi).
constexpr int kWmiQueryCount = 7;

// Clean-up of a value of hardware query `index`: the disk serial rule for the
// disk (1), colons removed for the MAC address (6), none for the network
// adapter's device id (0), spaces removed for the others.
std::string CleanHardwareValue(int index, const std::string& value);

// Disk serial rule: a value of exactly 40 hexadecimal digits is replaced by
// the 20 bytes they spell (cut at a zero byte); then every pair of neighbouring
// characters is swapped (an odd last one stays); then spaces are removed.
std::string ApplyDiskSerialRule(const std::string& value);

// What the identifier is derived from.
struct DeviceSeedParts {
  std::string guid;       // a new GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::string processor;  // the processor identifier (may be empty)
  bool preVista = false;  // system major version below 6
  bool hasMachineGuid = false;
  std::string machineGuid;
  std::string diskSerial;
  std::string biosSerial;
  std::string boardSerial;
};

// The seed: "hello-tessaria" + GUID, unless the system is Vista or later and
// the machine GUID is known; then the machine GUID followed by the disk, BIOS
// and board serials and the processor identifier when any of the three serials
// is longer than one character, or else by the processor identifier and the
// GUID.
std::string DeviceSeed(const DeviceSeedParts& parts);

// "WIN" + Md5Hex of the seed's first 1,024 bytes.
std::string DeviceIdFromSeed(const std::string& seed);

// "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}"
std::string FormatGuid(unsigned long data1, unsigned short data2, unsigned short data3, const unsigned char data4[8]);

// The profile file "./achive_profile": the JSON object {"deviceID": id} in its
// text form, encoded with the program's own Base64 alphabet.
std::string EncodeDeviceProfile(const std::string& deviceId);
// The "deviceID" string of a profile, or empty when the text is not one.
std::string DecodeDeviceProfile(const std::string& profile);
