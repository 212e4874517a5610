#include "stats/transfer_record.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferRecord, TextHasTheTenMembersInKeyOrder) {
  TransferRecordFields fields;
  fields.succeeded = true;
  fields.url = "http://h/a.zip";
  fields.responseCode = 206;
  fields.domain = 7;
  fields.eventTime = 1700000000;
  EXPECT_EQ(
      "{\n\t\"iactionid\": 10003,\n\t\"iappid\": 3,\n\t\"idomain\": 7,\n\t\"ieventTime\": 1700000000,\n"
      "\t\"ioptype\": 10000,\n\t\"iparam_1\": 1,\n\t\"iparam_3\": 206,\n\t\"iversion\": 0,\n"
      "\t\"vparam_1\": \"http:\\/\\/h\\/a.zip\",\n\t\"vuin\": 0 \n} \n",
      BuildTransferRecord(fields));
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
  EXPECT_EQ(12, DomainFromApiId("12x"));
}

}  // namespace
