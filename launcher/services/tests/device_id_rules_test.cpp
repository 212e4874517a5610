/*
 * Pins the pure rules behind the device identifier: how hardware values are cleaned, how the seed
 * text is built from them, how the seed becomes a "WIN" plus digest identifier, and how that
 * identifier is wrapped in and read back from a profile text. No hardware or stores are touched
 * here, so every case is exact.
 */
#include "services/device/device_id_rules.h"

#include <gtest/gtest.h>

#include "codecs/base64.h"
#include "codecs/md5.h"

namespace {

TEST(DeviceIdRulesTest, DiskSerialRuleAndCleanUps) {
  // A serial of exactly 40 hex digits is read as bytes and stops at the first zero byte. Any other
  // text has its leading spaces dropped and its characters swapped in pairs: "  WD-WXA1" becomes
  // "WD-WXA1" and then DW, W-, AX, with the lone 1 kept.
  const std::pair<std::string, std::string> disk[] = {
      {"4142434445464748494a4b4c4d4e4f5051525354", "BADCFEHGJILKNMPORQTS"},  // 40 hex digits spell 20 bytes
      {"41420043444546474849404142434445464748AB", "BA"},                    // cut at the zero byte
      {"  WD-WXA1", "DWW-AX1"},                                              // odd last character stays
      {"4142434445464748494a4b4c4d4e4f505152535", "142434445464748494a4b4c4d4e4f4051525355"},  // 39 digits
      {"", ""},
  };
  for (const auto& c : disk) {
    EXPECT_EQ(ApplyDiskSerialRule(c.first), c.second) << c.first;
    // Index 1 of CleanHardwareValue applies the disk serial rule, so both calls must agree.
    EXPECT_EQ(CleanHardwareValue(1, c.first), c.second);
  }
  // Index 0 keeps the value as it is, indexes 2 and 4 drop spaces, and index 6 also drops the
  // colons.
  EXPECT_EQ(CleanHardwareValue(0, "PCI\\VEN 1"), "PCI\\VEN 1");
  EXPECT_EQ(CleanHardwareValue(2, " Board 12 "), "Board12");
  EXPECT_EQ(CleanHardwareValue(4, "S N"), "SN");
  EXPECT_EQ(CleanHardwareValue(6, "00:1A:2B:3C:4D:5E"), "001A2B3C4D5E");
}

TEST(DeviceIdRulesTest, SeedRules) {
  DeviceSeedParts parts;
  parts.guid = "{G}";
  parts.processor = "x86 Family 6";
  parts.machineGuid = "mg";
  parts.diskSerial = "D1";
  parts.biosSerial = "B";
  parts.boardSerial = "";

  // Before Vista, or without a machine GUID, the seed is the fixed prefix followed by the GUID,
  // whatever else is set.
  parts.preVista = true;
  parts.hasMachineGuid = true;
  EXPECT_EQ(DeviceSeed(parts), "hello-tessaria{G}");
  parts.preVista = false;
  parts.hasMachineGuid = false;
  EXPECT_EQ(DeviceSeed(parts), "hello-tessaria{G}");
  parts.hasMachineGuid = true;
  EXPECT_EQ(DeviceSeed(parts), "mgD1Bx86 Family 6");  // disk, BIOS, board, processor
  parts.diskSerial = "D";
  // When no serial is longer than one character, the seed falls back to machine GUID, processor
  // and GUID.
  EXPECT_EQ(DeviceSeed(parts), "mgx86 Family 6{G}");  // no serial longer than one character
  parts.boardSerial = "BB";
  // Once any serial is longer than one character, all three are joined in order, one-character
  // ones included: "mg" + "D" + "B" + "BB".
  EXPECT_EQ(DeviceSeed(parts), "mgDBBBx86 Family 6");
}

TEST(DeviceIdRulesTest, IdentifierIsWinAndTheDigestOfTheFirst1024Bytes) {
  const std::string seed(1024, 's');
  const std::string id = DeviceIdFromSeed(seed);
  EXPECT_EQ(id, "WIN" + Md5Hex(seed));
  // 3 characters of "WIN" plus 32 hex digits of the digest.
  EXPECT_EQ(id.size(), 35u);
  // Bytes past the first 1024 are ignored, while dropping one leading byte changes the result.
  EXPECT_EQ(DeviceIdFromSeed(seed + "more"), id);
  EXPECT_NE(DeviceIdFromSeed(seed.substr(1)), id);
  const unsigned char tail[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  // Each field is printed in uppercase hex, zero-padded to its width, inside braces.
  EXPECT_EQ(FormatGuid(0x0a1b2c3dUL, 0x4e5f, 0x0607, tail), "{0A1B2C3D-4E5F-0607-0123-456789ABCDEF}");
}

TEST(DeviceIdRulesTest, ProfileRoundTripsAndDamagedProfilesReadEmpty) {
  const std::string id = "WIN0123456789abcdef0123456789abcdef";
  const std::string profile = EncodeDeviceProfile(id);
  // The profile may use only these characters.
  EXPECT_EQ(profile.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-;_"),
            std::string::npos);
  EXPECT_NE(Base64DecodeOwn(profile).find("\"deviceID\": \"" + id + "\""), std::string::npos);
  EXPECT_EQ(DecodeDeviceProfile(profile), id);
  // Empty text, text that is not encoded, JSON without the key, a non-string value, an array and a
  // cut profile all decode to "".
  for (const std::string& damaged :
       {std::string(), std::string("not a profile"), Base64EncodeOwn("{\"other\": \"x\"}"),
        Base64EncodeOwn("{\"deviceID\": 12}"), Base64EncodeOwn("[1]"), profile.substr(0, profile.size() / 2)}) {
    EXPECT_EQ(DecodeDeviceProfile(damaged), "") << damaged;
  }
}

}  // namespace
