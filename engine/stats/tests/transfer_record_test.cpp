/*
 * Checks the exact JSON text of a transfer record, with keys sorted and slashes escaped, that
 * large counts stay whole digits, the failure result code, and how apiid text becomes a number.
 */
#include "stats/transfer_record.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferRecord, TextHasTheTwelveMembersInKeyOrder) {
  TransferRecordFields fields;
  fields.succeeded = true;
  fields.url = "http://h/a.zip";
  fields.responseCode = 206;
  fields.domain = 7;
  fields.eventTime = 1700000000;
  fields.bytesReceived = 1048576;
  fields.durationMs = 250;
  EXPECT_EQ(
      "{\n\t\"iactionid\": 10003,\n\t\"iappid\": 3,\n\t\"ibytesReceived\": 1048576,\n\t\"idomain\": 7,\n"
      "\t\"idurationMs\": 250,\n\t\"ieventTime\": 1700000000,\n"
      "\t\"ioptype\": 10000,\n\t\"iparam_1\": 1,\n\t\"iparam_3\": 206,\n\t\"iversion\": 0,\n"
      "\t\"vparam_1\": \"http:\\/\\/h\\/a.zip\",\n\t\"vuin\": 0 \n} \n",
      BuildTransferRecord(fields));
}

// Sizes beyond 32 bits (files over 4 GiB) up to 2^53 are written as exact
// whole numbers, never in exponent form.
TEST(TransferRecord, LargeByteCountsStayExactWholeNumbers) {
  // 5368709121 is one byte past 5 GiB, beyond 32 bits; 2^53 is the top of the range where every
  // integer fits a double exactly.
  for (const int64_t bytes : {int64_t{5368709121}, int64_t{1} << 53}) {
    TransferRecordFields fields;
    fields.bytesReceived = bytes;
    // 2^40 ms is 1099511627776, the digits the check below expects.
    fields.durationMs = int64_t{1} << 40;
    const std::string text = BuildTransferRecord(fields);
    EXPECT_NE(std::string::npos, text.find("\"ibytesReceived\": " + std::to_string(bytes) + ",")) << text;
    EXPECT_NE(std::string::npos, text.find("\"idurationMs\": 1099511627776,")) << text;
  }
}

TEST(TransferRecord, FailureIsFour) {
  TransferRecordFields fields;
  fields.succeeded = false;
  EXPECT_NE(std::string::npos, BuildTransferRecord(fields).find("\"iparam_1\": 4,"));
}

TEST(TransferRecord, DomainIsTheApiIdNumber) {
  EXPECT_EQ(0, DomainFromApiId(""));
  EXPECT_EQ(0, DomainFromApiId("abc"));
  EXPECT_EQ(1001, DomainFromApiId("1001"));
  // atoi stops at the first non-digit, so 12x gives 12 and abc gives 0.
  EXPECT_EQ(12, DomainFromApiId("12x"));
}

}  // namespace
