#pragma once
// Signed releases: the operator's Ed25519 key signs the exact bytes of
// "serverver.dat" as served (enciphered), and the script lists the SHA-256 of
// every archive it names. The engine checks both when it has the operator's
// public key; without one, releases are read as they always were.
//
// Text form of a public key (RELEASE_PUBLIC_KEY, the build's
// TESSARIA_RELEASE_PUBLIC_KEY, the builder's keygen output): the raw 32-byte
// Ed25519 key as 64 hexadecimal digits (either case).
#include <string>

namespace release_signature {

inline constexpr char kSignatureFile[] = "serverver.sig";
inline constexpr size_t kSignatureSize = 64;  // raw Ed25519 signature
inline constexpr size_t kPublicKeySize = 32;

// 64 hexadecimal digits (a SHA-256 or a public key); either case.
bool IsHex64(const std::string& text);

// True when `publicKeyHex` is a well-formed key and `signature` is its
// Ed25519 signature over `data`. Anything malformed is false.
bool Verify(const std::string& publicKeyHex, const std::string& data, const std::string& signature);

// The raw public key of a well-formed text form; empty otherwise.
std::string PublicKeyBytes(const std::string& publicKeyHex);

// 64 lower-case hexadecimal digits of the bytes.
std::string HexOf(const unsigned char* bytes, size_t size);

}  // namespace release_signature
