/*
 * Defines the built-in release key from the build's TESSARIA_RELEASE_PUBLIC_KEY macro.
 */
#include "config/build_release_key.h"

extern const char kBuildReleasePublicKey[] = TESSARIA_RELEASE_PUBLIC_KEY;
