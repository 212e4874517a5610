#pragma once
// The launcher's INI files, read and written at the moment of use (nothing is
// cached). The Windows build goes through the private-profile functions; the
// portable logic takes the store as a parameter so that it can be tested with
// a store in memory.
#include <string>
#include <vector>

constexpr char kConfigBaseFile[] = "./configbase.ini";  // the release's settings, read only
constexpr char kConfigLoadFile[] = "./configload.ini";  // written by the launcher, read by the engine too
constexpr char kOptionSection[] = "OPTION";

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // A value as bytes (the "A" profile functions): at most size - 1 bytes, or
  // def when the key is missing.
  virtual std::string Read(const std::string& file, const std::string& section, const std::string& key,
                           const std::string& def, int size) = 0;
  virtual bool Write(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) = 0;

  // The wide-character functions, with UTF-8 on this side.
  // The values of a section's "key=value" entries in file order (the text
  // after the first "="), from a section text of at most maxChars characters
  // (a longer section is cut).
  virtual std::vector<std::string> ReadSectionValuesWide(const std::string& file, const std::string& section,
                                                         int maxChars) = 0;
  virtual bool WriteWide(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& utf8Value) = 0;
};

// The process's store: the private-profile functions of the system.
ProfileStore& SystemProfileStore();
