/*
 * Keeps INI entries in a vector that is searched in order, with file, section and key names
 * compared without regard to ASCII letter case. Write updates a matching entry in place or appends
 * a new one, so section order follows each key's first write. Every Write is also counted and
 * logged as "key=value", so tests can check the order of writes. Read and ReadSectionValuesWide
 * imitate the buffer limits of the private-profile functions by cutting what they return to a
 * character count.
 */
#include "settings/tests/memory_profile_store.h"

#include <cctype>

namespace {

// Different lengths fail at once. The cast to unsigned char keeps bytes above 0x7f in the range
// std::tolower accepts.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// Returns the first match. Write never appends a second entry for names that already match, so the
// first match is the only one.
const MemoryProfileStore::Entry* MemoryProfileStore::Find(const std::string& file, const std::string& section,
                                                          const std::string& key) const {
  for (const Entry& entry : entries_) {
    if (SameName(entry.file, file) && SameName(entry.section, section) && SameName(entry.key, key)) return &entry;
  }
  return nullptr;
}

// Reuses the const search and casts the constness away. This is allowed because the entries belong
// to a non-const object here.
MemoryProfileStore::Entry* MemoryProfileStore::Find(const std::string& file, const std::string& section,
                                                    const std::string& key) {
  return const_cast<Entry*>(static_cast<const MemoryProfileStore*>(this)->Find(file, section, key));
}

std::string MemoryProfileStore::Read(const std::string& file, const std::string& section, const std::string& key,
                                     const std::string& def, int size) {
  const Entry* entry = Find(file, section, key);
  const std::string& value = entry ? entry->value : def;
  // A buffer of size characters holds size - 1 characters plus a terminator: size 4 turns "12345"
  // into "123". A size of zero or less gives an empty text.
  return value.substr(0, size > 0 ? static_cast<std::size_t>(size - 1) : 0);
}

bool MemoryProfileStore::Write(const std::string& file, const std::string& section, const std::string& key,
                               const std::string& value) {
  // Counted and logged before the lookup, so writing an unchanged value still shows up as a write.
  ++writes_;
  written_.push_back(key + "=" + value);
  if (Entry* entry = Find(file, section, key)) {
    entry->value = value;
  } else {
    entries_.push_back(Entry{file, section, key, value});
  }
  return true;
}

std::vector<std::string> MemoryProfileStore::ReadSectionValuesWide(const std::string& file, const std::string& section,
                                                                   int maxChars) {
  // Counted in bytes here; the tests keep their section texts ASCII when
  // they depend on the cut.
  std::vector<std::string> values;
  int used = 0;
  for (const Entry& entry : entries_) {
    if (!SameName(entry.file, file) || !SameName(entry.section, section)) continue;
    // Each entry takes "key=value" plus a terminator: key "0" with value "10001" uses 1 + 1 + 5 +
    // 1 = 8.
    const int length = static_cast<int>(entry.key.size() + 1 + entry.value.size()) + 1;
    // One character is held back for the list's final terminator, and the first entry that does
    // not fit ends the read, so only whole entries come back. With maxChars 12, 11 are usable;
    // after an 8-character entry, the next must take at most 3.
    if (used + length > maxChars - 1) break;
    used += length;
    values.push_back(entry.value);
  }
  return values;
}

bool MemoryProfileStore::WriteWide(const std::string& file, const std::string& section, const std::string& key,
                                   const std::string& utf8Value) {
  return Write(file, section, key, utf8Value);
}

std::string MemoryProfileStore::Value(const std::string& file, const std::string& section,
                                      const std::string& key) const {
  const Entry* entry = Find(file, section, key);
  // The marker lets expectations tell an absent key from an empty value.
  return entry ? entry->value : "<missing>";
}
