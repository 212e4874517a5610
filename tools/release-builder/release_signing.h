#pragma once
// The operator's release signing key (Ed25519, PEM): made by `keygen`, read
// for --sign-key, used to sign "serverver.dat"; and the SHA-256 of the
// archives the signed script lists. OpenSSL's EVP interface does the work.
#include <string>

#include "handles/openssl_handles.h"

// Reads a PEM private key file; refuses anything but an Ed25519 private key
// (false, with a message naming the file).
bool LoadSigningKey(const std::string& path, EvpKey* key, std::string* error);

// The Ed25519 signature (64 bytes) of the bytes; empty on failure.
std::string SignBytes(EVP_PKEY* key, const std::string& bytes);

// The public half as the engine's RELEASE_PUBLIC_KEY takes it: 64 hex digits.
std::string PublicKeyHex(EVP_PKEY* key);

// SHA-256 of a file's content as 64 lower-case hex digits; false when it
// cannot be read.
bool Sha256OfFile(const std::string& path, std::string* hex);

// Makes a new key pair: the private key (PKCS#8 PEM) into a new file that
// only its owner may read and write, where the system has such permissions;
// the public key's 64 hex digits and a newline into another new file.
// Neither file may exist. False with a message on failure (a half-written
// private key file is removed).
bool WriteKeyPair(const std::string& privatePath, const std::string& publicPath, std::string* publicHex,
                  std::string* error);
