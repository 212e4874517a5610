/*
 * Creates, reads and removes a test uninstall entry under HKCU at a path given per test. Both the
 * constructor and the destructor call Remove. Write sets the values and can then lock the key's
 * DACL to read-only. Remove first restores full access, so even a locked key can be deleted.
 * Access is set by converting an SDDL string into a security descriptor and applying its DACL to
 * the key.
 */
#include "tests/uninstall_entry_fixture.h"

#include <sddl.h>

#include "handles/win_handles.h"

namespace enginetest {

namespace {

// Read for everyone, nothing else, not inherited from the parent; the owner
// may still change it (and so undo it before the key is removed).
constexpr wchar_t kReadOnlyKey[] = L"D:P(A;;KR;;;WD)";
// Full access for everyone. Remove applies it before deleting, which undoes the read-only lock.
constexpr wchar_t kFullAccessKey[] = L"D:P(A;;KA;;;WD)";

// Returns false if the key cannot be opened with WRITE_DAC or the SDDL cannot be converted. The
// converted descriptor is freed with LocalFree.
bool SetKeyAccess(const std::wstring& keyPath, const wchar_t* sddl) {
  RegKey key;
  if (!key.Open(HKEY_CURRENT_USER, keyPath.c_str(), WRITE_DAC)) return false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return false;
  const bool set = RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
  LocalFree(descriptor);
  return set;
}

}  // namespace

TestUninstallEntry::TestUninstallEntry(std::wstring keyPath) : keyPath_(std::move(keyPath)) { Remove(); }

TestUninstallEntry::~TestUninstallEntry() { Remove(); }

void TestUninstallEntry::Remove() {
  // Both results are ignored: when the key does not exist, both calls simply fail.
  SetKeyAccess(keyPath_, kFullAccessKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, keyPath_.c_str());
}

bool TestUninstallEntry::Write(const std::wstring& installLocation, const std::wstring& version, DWORD kib,
                               bool readOnly) {
  RegKey key;
  if (!key.Create(HKEY_CURRENT_USER, keyPath_.c_str(), KEY_SET_VALUE)) return false;
  const auto setText = [&](const wchar_t* name, const std::wstring& value) {
    // The byte count includes the terminating null, so "1.0" is 4 wchar_t, which is 8 bytes.
    return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  };
  const bool written = setText(L"DisplayName", L"Tessaria") && setText(L"InstallLocation", installLocation) &&
                       setText(L"DisplayVersion", version) &&
                       RegSetValueExW(key.get(), L"EstimatedSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kib),
                                      sizeof kib) == ERROR_SUCCESS;
  // The value handle has only KEY_SET_VALUE, so it is closed here and SetKeyAccess opens its own
  // handle with WRITE_DAC.
  key.reset();
  // The lock is applied only when every value was written and readOnly is set.
  return written && (!readOnly || SetKeyAccess(keyPath_, kReadOnlyKey));
}

bool TestUninstallEntry::Exists() const {
  RegKey key;
  return key.Open(HKEY_CURRENT_USER, keyPath_.c_str(), KEY_QUERY_VALUE);
}

std::wstring TestUninstallEntry::Version() const {
  wchar_t value[256] = {};
  // One wchar_t is held back, so at most 510 of the 512 bytes are filled and the zeroed last one
  // keeps the text terminated.
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, keyPath_.c_str(), L"DisplayVersion", RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return {};
  return value;
}

DWORD TestUninstallEntry::KiB() const {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, keyPath_.c_str(), L"EstimatedSize", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return 0;
  return value;
}

std::wstring ScratchEntryKey(const std::wstring& name) {
  // The process id keeps concurrent test processes apart: name "a" in process 42 gives
  // Software\TessariaTests\a-42.
  return L"Software\\TessariaTests\\" + name + L"-" + std::to_wstring(GetCurrentProcessId());
}

}  // namespace enginetest
