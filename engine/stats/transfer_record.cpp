#include "stats/transfer_record.h"

#include <cstdlib>

#include "json/jsonv.h"

namespace {

constexpr int kResultSucceeded = 1;
constexpr int kResultFailed = 4;
constexpr int kActionTransfer = 10003;
constexpr int kAppEngine = 3;
constexpr int kOperationType = 10000;

}  // namespace

std::string BuildTransferRecord(const TransferRecordFields& fields) {
  jsonv::Object record;
  record.import("iparam_1", fields.succeeded ? kResultSucceeded : kResultFailed);
  record.import("iactionid", kActionTransfer);
  record.import("vparam_1", fields.url);
  record.import("iparam_3", static_cast<double>(fields.responseCode));
  record.import("iappid", kAppEngine);
  record.import("idomain", fields.domain);
  record.import("vuin", 0);
  record.import("iversion", 0);
  record.import("ieventTime", static_cast<double>(fields.eventTime));
  // Doubles hold every count below 2^53 exactly, and the writer prints them
  // as plain digits: a file over 4 GiB keeps its exact size.
  record.import("ibytesReceived", static_cast<double>(fields.bytesReceived));
  record.import("idurationMs", static_cast<double>(fields.durationMs));
  record.import("ioptype", kOperationType);
  return record.json();
}

int DomainFromApiId(const std::string& apiid) { return std::atoi(apiid.c_str()); }
