#pragma once
#include <string>

class ProfileStore;

// A deployment setting: the [OPTION] key of "./configload.ini", else of
// "./configbase.ini", else builtIn. Read at every call (an operator or a test
// environment may change the files while the launcher runs); an empty value
// counts as missing.
std::string LayeredSetting(ProfileStore& store, const std::string& key, const std::string& builtIn);
