#pragma once
// The release public key built into the engine (the CMake cache variable
// TESSARIA_RELEASE_PUBLIC_KEY; empty by default). It lives in a file of its
// own so that a test build of the engine can carry another key with the same
// code (engine_config.h, ReadReleasePublicKey, says which key wins).
extern const char kBuildReleasePublicKey[];
