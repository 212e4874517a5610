#pragma once
#include <string>
#include <vector>

#include "services/device/device_id_rules.h"

// Hardware data for the device identifier, read through WMI (ROOT\CIMV2, WQL).
//
// Runs query `index` (0 to 6: network adapter device id, disk serial, board
// serial, processor id, BIOS serial, board product, MAC address) and appends
// at most maxCount cleaned values (each at most 127 bytes before clean-up) to
// *results. Returns their number, or -1 for an index outside 0 to 6, -2 when
// COM or the WMI connection cannot be set up, -3 when the query fails.
// Initialises COM (multithreaded) on the calling thread for its duration.
int QueryWmi(int index, std::vector<std::string>* results, int maxCount);

// The seven hardware values; only the disk (1), board (2) and BIOS (4)
// serials are collected.
class winSystemInfo {
 public:
  virtual ~winSystemInfo() = default;

  // On systems from major version 6 on, runs the three queries on a thread of
  // their own (COM is set up there, away from the caller's apartment) and
  // waits for it; on older systems collects nothing.
  void CollectHardwareInfo();

  const std::string& value(int index) const { return values_[index]; }
  bool complete() const { return complete_; }

 private:
  std::string values_[kWmiQueryCount];
  bool complete_ = false;
};

// True when the system's major version is below 6.
bool IsPreVista();
