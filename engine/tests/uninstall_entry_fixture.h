#pragma once
// An entry of the list of installed programs under HKCU in the test prefix's
// registry, written as the installer writes it (InstallLocation,
// DisplayVersion, EstimatedSize), removed with its key when it goes.
#include <string>

#include <windows.h>

namespace enginetest {

class TestUninstallEntry {
 public:
  // Nothing is written yet; a key left by an earlier run is removed.
  explicit TestUninstallEntry(std::wstring keyPath);
  ~TestUninstallEntry();
  TestUninstallEntry(const TestUninstallEntry&) = delete;
  TestUninstallEntry& operator=(const TestUninstallEntry&) = delete;

  // readOnly: the key then lets everyone read it and nobody write it.
  bool Write(const std::wstring& installLocation, const std::wstring& version, DWORD kib, bool readOnly = false);
  bool Exists() const;
  std::wstring Version() const;  // empty when there is none
  DWORD KiB() const;             // 0 when there is none
  const std::wstring& KeyPath() const { return keyPath_; }

 private:
  void Remove();
  std::wstring keyPath_;
};

// A key of this test program's own under HKCU\Software\TessariaTests.
std::wstring ScratchEntryKey(const std::wstring& name);

}  // namespace enginetest
