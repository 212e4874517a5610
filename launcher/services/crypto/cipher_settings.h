#pragma once
#include <array>
#include <cstdint>
#include <string>

// The keys the launcher shares with the account service. They are settings,
// not literals in the code: the defaults are the values the service uses
// today, and a deployment (or a test) may install others at start-up, before
// any request runs.
struct CipherSettings {
  // AES-256 key and CBC initialisation vector of the protected sign-in reply
  // fields: the ASCII text is used as the raw key bytes (32 and 16 bytes).
  std::string replyAesKey = "5d0e9a2c7b41f83e6a1d0c95b27e48f3";
  std::string replyAesIv = "b3e07a1f9c52d846";
  // XXTEA key of the protected open text of a registration (four
  // little-endian 32-bit words).
  std::array<std::uint8_t, 16> openTextKey = {0x3c, 0x9a, 0x51, 0xd0, 0x7b, 0xe2, 0x46, 0x8f,
                                              0x1a, 0x5c, 0x9e, 0x03, 0xd7, 0xb2, 0xf8, 0x64};
};

// The settings in force (the defaults until SetCipherSettings is called).
const CipherSettings& CurrentCipherSettings();

// Installs other keys. Call on the window thread during start-up, before any
// request or seal runs; the reply key must be 32 bytes and the IV 16 bytes,
// otherwise the call changes nothing and returns false.
bool SetCipherSettings(const CipherSettings& settings);
