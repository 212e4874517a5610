#pragma once
// An INI store in memory for the portable tests: files, sections and keys as
// the private-profile functions see them (names compared without case),
// entries kept in the order they were first written.
#include <string>
#include <utility>
#include <vector>

#include "settings/profile_store.h"

class MemoryProfileStore : public ProfileStore {
 public:
  std::string Read(const std::string& file, const std::string& section, const std::string& key, const std::string& def,
                   int size) override;
  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) override;
  std::vector<std::string> ReadSectionValuesWide(const std::string& file, const std::string& section,
                                                 int maxChars) override;
  bool WriteWide(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& utf8Value) override;

  // The value, or "<missing>".
  std::string Value(const std::string& file, const std::string& section, const std::string& key) const;
  int writes() const { return writes_; }
  // Every write as "key=value", in order.
  const std::vector<std::string>& written() const { return written_; }

 private:
  struct Entry {
    std::string file, section, key, value;
  };
  Entry* Find(const std::string& file, const std::string& section, const std::string& key);
  const Entry* Find(const std::string& file, const std::string& section, const std::string& key) const;

  std::vector<Entry> entries_;
  int writes_ = 0;
  std::vector<std::string> written_;
};
