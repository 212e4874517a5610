/*
 * Derives a device identifier. Hardware values are cleaned by their index, combined into a seed
 * and hashed with MD5 into "WIN"-prefixed hex. The identifier is carried in a Base64 JSON profile
 * under "deviceID".
 */
#include "services/device/device_id_rules.h"

#include <cstdio>

#include "codecs/base64.h"
#include "codecs/md5.h"
#include "json/jsonv.h"

namespace {

std::string Without(const std::string& value, char drop) {
  std::string out;
  for (char c : value) {
    if (c != drop) out += c;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::size_t kSeedLimit = 1024;

}  // namespace

// A 40-character all-hex serial is first decoded into bytes, stopping at the first zero byte. Then
// adjacent characters are swapped and spaces removed. Example: "SN12 " becomes "NS21 ", then
// "NS21".
std::string ApplyDiskSerialRule(const std::string& value) {
  std::string serial = value;
  bool allHex = serial.size() == 40;
  for (char c : serial) allHex = allHex && HexDigit(c) >= 0;
  if (allHex) {
    std::string bytes;
    for (std::size_t i = 0; i < 40; i += 2) {
      const char byte = static_cast<char>(HexDigit(serial[i]) * 16 + HexDigit(serial[i + 1]));
      if (byte == '\0') break;
      bytes += byte;
    }
    serial = bytes;
  }
  // With an odd length, the last character stays where it is.
  for (std::size_t i = 0; i + 1 < serial.size(); i += 2) std::swap(serial[i], serial[i + 1]);
  return Without(serial, ' ');
}

// Index 0 is kept as is, 1 takes the disk serial rule, 6 loses its colons, and all others lose
// their spaces.
std::string CleanHardwareValue(int index, const std::string& value) {
  switch (index) {
    case 0:
      return value;
    case 1:
      return ApplyDiskSerialRule(value);
    case 6:
      return Without(value, ':');
    default:
      return Without(value, ' ');
  }
}

// The fixed prefix plus guid is used unless preVista is false and a machine GUID exists. Then the
// machine GUID leads, followed by the three serials and processor when any serial is longer than
// one character, otherwise by processor and guid.
std::string DeviceSeed(const DeviceSeedParts& parts) {
  std::string seed = "hello-tessaria" + parts.guid;
  if (!parts.preVista && parts.hasMachineGuid) {
    seed = parts.machineGuid;
    if (parts.diskSerial.size() > 1 || parts.biosSerial.size() > 1 || parts.boardSerial.size() > 1) {
      seed += parts.diskSerial + parts.biosSerial + parts.boardSerial + parts.processor;
    } else {
      seed += parts.processor + parts.guid;
    }
  }
  return seed;
}

// Only the first 1024 seed characters are hashed.
std::string DeviceIdFromSeed(const std::string& seed) { return "WIN" + Md5Hex(seed.substr(0, kSeedLimit)); }

std::string FormatGuid(unsigned long data1, unsigned short data2, unsigned short data3, const unsigned char data4[8]) {
  char text[40];
  // Uppercase hex in braces: 38 characters plus the zero fit text[40].
  std::snprintf(text, sizeof(text), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1,
                static_cast<unsigned>(data2), static_cast<unsigned>(data3), data4[0], data4[1], data4[2], data4[3],
                data4[4], data4[5], data4[6], data4[7]);
  return text;
}

std::string EncodeDeviceProfile(const std::string& deviceId) {
  jsonv::Object profile;
  profile.import("deviceID", deviceId);
  return Base64EncodeOwn(profile.json());
}

std::string DecodeDeviceProfile(const std::string& profile) {
  jsonv::Object object;
  // Unparseable input or a missing string "deviceID" gives an empty identifier.
  if (!object.parse(Base64DecodeOwn(profile))) return std::string();
  if (!object.has<jsonv::String>("deviceID")) return std::string();
  return object.get<jsonv::String>("deviceID");
}
