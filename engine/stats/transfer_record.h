#pragma once
// The statistics record of one HTTP transfer of the engine, as JSON text
// (members in byte order of their keys). Portable.
#include <cstdint>
#include <string>

struct TransferRecordFields {
  bool succeeded = false;
  std::string url;
  long responseCode = 0;
  int domain = 0;         // the "apiid" parameter as an integer, 0 when none
  int64_t eventTime = 0;  // seconds since 1970
  // What the transfer moved and how long it took (a speed for the service;
  // services that do not know these members keep or ignore them).
  int64_t bytesReceived = 0;  // body bytes of this attempt ("ibytesReceived")
  int64_t durationMs = 0;     // milliseconds ("idurationMs")
};

std::string BuildTransferRecord(const TransferRecordFields& fields);

// The "apiid" parameter text as an integer: its leading decimal digits
// (with an optional sign), 0 when there are none.
int DomainFromApiId(const std::string& apiid);
