/*
 * Runs one of seven WMI queries and turns each row's property into cleaned text, and winSystemInfo
 * uses it to fill three of its values. QueryWmi sets up the sequence in order: a COM apartment,
 * process security, a locator, a ROOT\CIMV2 connection and a proxy blanket. Then it runs the WQL
 * query and reads rows one at a time, up to maxCount. CollectHardwareInfo runs the disk, board and
 * BIOS queries on a thread of its own and joins it, storing the first value of each.
 */
#include "services/device/hardware_query.h"

#include <windows.h>
#include <wbemidl.h>

#include <cstdlib>
#include <thread>

#include "handles/com_handles.h"

namespace {

struct QuerySpec {
  const wchar_t* query;
  const wchar_t* property;
};

// The order gives the indexes that CleanHardwareValue and winSystemInfo use. Entries 0 and 6 run
// the same query but read different properties.
const QuerySpec kQueries[kWmiQueryCount] = {
    {L"SELECT * FROM Win32_NetworkAdapter WHERE (MACAddress IS NOT NULL) AND (NOT (PNPDeviceID LIKE 'ROOT%'))",
     L"PNPDeviceID"},
    {L"SELECT * FROM Win32_DiskDrive WHERE (SerialNumber IS NOT NULL) AND (MediaType LIKE 'Fixed hard disk%')",
     L"SerialNumber"},
    {L"SELECT * FROM Win32_BaseBoard WHERE (SerialNumber IS NOT NULL)", L"SerialNumber"},
    {L"SELECT * FROM Win32_Processor WHERE (ProcessorId IS NOT NULL)", L"ProcessorId"},
    {L"SELECT * FROM Win32_BIOS WHERE (SerialNumber IS NOT NULL)", L"SerialNumber"},
    {L"SELECT * FROM Win32_BaseBoard WHERE (Product IS NOT NULL)", L"Product"},
    {L"SELECT * FROM Win32_NetworkAdapter WHERE (MACAddress IS NOT NULL) AND (NOT (PNPDeviceID LIKE 'ROOT%'))",
     L"MACAddress"},
};

// The buffer holds one more byte than this, so the converted text always ends in a zero.
constexpr std::size_t kValueLimit = 127;

// The property as multibyte text (C library conversion), at most 127 bytes.
std::string PropertyText(IWbemClassObject* object, const wchar_t* property) {
  VARIANT value;
  VariantInit(&value);
  std::string text;
  if (SUCCEEDED(object->Get(property, 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR && value.bstrVal) {
    char buffer[kValueLimit + 1] = {};
    // The conversion follows the C library's current locale. An unconvertible character returns
    // -1, which leaves the text empty.
    const std::size_t written = std::wcstombs(buffer, value.bstrVal, kValueLimit);
    if (written != static_cast<std::size_t>(-1)) text.assign(buffer, written);
  }
  // Clearing the variant frees the string that Get returned.
  VariantClear(&value);
  return text;
}

}  // namespace

int QueryWmi(int index, std::vector<std::string>* results, int maxCount) {
  if (index < 0 || index >= kWmiQueryCount) return -1;
  ComApartment apartment;
  if (!apartment.ok()) return -2;
  // Security is set once per process. A later call gets RPC_E_TOO_LATE, which is accepted as
  // success.
  const HRESULT security = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                                RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
  if (FAILED(security) && security != RPC_E_TOO_LATE) return -2;

  ComRef<IWbemLocator> locator;
  if (FAILED(
          CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.out_void()))) {
    return -2;
  }
  ComRef<IWbemServices> services;
  const BstrText space(L"ROOT\\CIMV2");
  if (FAILED(locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.out()))) {
    return -2;
  }
  if (FAILED(CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                               RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE))) {
    return -2;
  }

  ComRef<IEnumWbemClassObject> rows;
  const BstrText language(L"WQL");
  const BstrText query(kQueries[index].query);
  // With these flags, rows arrive as the enumerator advances and cannot be read twice.
  if (FAILED(services->ExecQuery(language.get(), query.get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                 nullptr, rows.out()))) {
    return -3;
  }
  int count = 0;
  while (count < maxCount) {
    ComRef<IWbemClassObject> row;
    ULONG returned = 0;
    // Each Next call waits without limit for one row. A failure or an exhausted enumerator ends
    // the loop, keeping the count so far.
    if (FAILED(rows->Next(WBEM_INFINITE, 1, row.out(), &returned)) || returned == 0) break;
    // A property that is missing or is not a string still adds an entry, cleaned from empty text.
    results->push_back(CleanHardwareValue(index, PropertyText(row.get(), kQueries[index].property)));
    ++count;
  }
  return count;
}

void winSystemInfo::CollectHardwareInfo() {
  // On older systems complete_ stays false and every value stays empty.
  if (IsPreVista()) return;
  // A join stands for the launcher's polling of the completion flag.
  std::thread collector([this] {
    for (int index : {1, 2, 4}) {
      std::vector<std::string> found;
      // Only the first row is taken. A failed or empty query leaves that slot as it was.
      if (QueryWmi(index, &found, 1) > 0) values_[index] = found.front();
    }
    // The flag is set even when all three queries failed.
    complete_ = true;
  });
  collector.join();
}

bool IsPreVista() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // If the version cannot be read, the system is treated as Vista or later.
  if (!GetVersionExW(&version)) return false;
#pragma GCC diagnostic pop
  return version.dwMajorVersion < 6;
}
