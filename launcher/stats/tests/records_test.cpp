// The launcher's event records and action reports as the service receives them.
#include <gtest/gtest.h>

#include <vector>

#include "settings/tests/memory_profile_store.h"
#include "codecs/md5.h"
#include "stats/action_report.h"
#include "stats/event_record.h"
#include "stats/stats_device.h"

namespace {

// A fixed 32-character key in the shape of an MD5 hex digest, so the tests can recompute log_id
// and session_id from it.
const char kDeviceKey[] = "0123456789abcdef0123456789abcdef";

// Collects member names in the object's own iteration order. The expected list below is in
// byte-wise sorted order (standby10 before standby2), and this checks it against that order.
std::vector<std::string> Keys(const jsonv::Object& object) {
  std::vector<std::string> keys;
  for (const auto& member : object.members()) keys.push_back(member.first);
  return keys;
}

std::string Text(const jsonv::Object& record, const std::string& key) { return record.get<jsonv::String>(key); }
double Number(const jsonv::Object& record, const std::string& key) { return record.get<jsonv::Number>(key); }

// Only standby[0] and standby[9] are set. They come out as standby1 and standby10, and the other
// eight stay empty strings.
LauncherEvent ClickEvent() {
  LauncherEvent event;
  event.compId = "HomePage";
  event.cardId = kLoginWindowCard;
  event.eventCode = "click";
  event.env = 11;
  event.uin = 4242;
  event.channel = "110";
  event.standby[0] = "first";
  event.standby[9] = "tenth";
  return event;
}

TEST(EventRecordTest, AllMembersInTheirWrittenOrder) {
  EventRecordSequence sequence;
  // The seconds 1700000000 and the milliseconds 345 come back as upload_time and time_stamp.
  const jsonv::Object record = sequence.Build(ClickEvent(), kDeviceKey, 1700000000, 345);
  const std::vector<std::string> expected = {"alg_inter",
                                             "app_version",
                                             "biz_id",
                                             "button_state",
                                             "card_id",
                                             "channel",
                                             "cid",
                                             "comp_id",
                                             "country",
                                             "ctype",
                                             "device_id",
                                             "env",
                                             "event_code",
                                             "exp_ids",
                                             "friend_session_id",
                                             "from_page",
                                             "game_session_id",
                                             "hardware_os",
                                             "id",
                                             "immediateReport",
                                             "ip_adress",
                                             "lang",
                                             "log_id",
                                             "login_openid",
                                             "login_type",
                                             "model",
                                             "os_type",
                                             "os_version",
                                             "referrer",
                                             "rel_exp_ids",
                                             "report_count",
                                             "request_id",
                                             "resource_version",
                                             "scene_id",
                                             "sdk_version",
                                             "search_keyword",
                                             "seq",
                                             "server_ts",
                                             "session_id",
                                             "session_start_time",
                                             "slot",
                                             "standby1",
                                             "standby10",
                                             "standby2",
                                             "standby3",
                                             "standby4",
                                             "standby5",
                                             "standby6",
                                             "standby7",
                                             "standby8",
                                             "standby9",
                                             "time_stamp",
                                             "trace_id",
                                             "uin",
                                             "upload_time"};
  // Guards the list itself, so a member dropped from the list cannot pass unnoticed.
  ASSERT_EQ(55u, expected.size());
  EXPECT_EQ(expected, Keys(record));

  // id is 70000 whatever the event holds, since the event has no id field.
  EXPECT_EQ(70000, Number(record, "id"));
  EXPECT_EQ("HomePage", Text(record, "comp_id"));
  EXPECT_EQ("click", Text(record, "event_code"));
  // scene_id is filled by Build, not by the event. kLoginWindowCard comes out as the text
  // "TESS_LOGIN_WINDOW".
  EXPECT_EQ("10000", Text(record, "scene_id"));
  EXPECT_EQ("TESS_LOGIN_WINDOW", Text(record, "card_id"));
  EXPECT_EQ("first", Text(record, "standby1"));
  EXPECT_EQ("tenth", Text(record, "standby10"));
  EXPECT_EQ("", Text(record, "standby5"));
  EXPECT_EQ(11, Number(record, "env"));
  EXPECT_EQ("110", Text(record, "channel"));
  EXPECT_EQ(kDeviceKey, Text(record, "device_id"));
  EXPECT_EQ(4242, Number(record, "uin"));
  EXPECT_EQ("Windows", Text(record, "os_type"));
  // country and lang are fixed values, not read from the machine.
  EXPECT_EQ("CN#CN#CN", Text(record, "country"));
  EXPECT_EQ("CN", Text(record, "lang"));
  // These numeric members are always 0 in a built record.
  EXPECT_EQ(0, Number(record, "biz_id"));
  EXPECT_EQ(0, Number(record, "report_count"));
  EXPECT_EQ(0, Number(record, "server_ts"));
  EXPECT_EQ(0, Number(record, "immediateReport"));
  EXPECT_EQ(1700000000, Number(record, "upload_time"));
  EXPECT_EQ(345, Number(record, "time_stamp"));
  // Every member listed here is written as an empty string, never left out.
  for (const char* empty : {"app_version",
                            "ip_adress",
                            "model",
                            "hardware_os",
                            "os_version",
                            "sdk_version",
                            "resource_version",
                            "login_openid",
                            "login_type",
                            "game_session_id",
                            "friend_session_id",
                            "from_page",
                            "referrer",
                            "cid",
                            "ctype",
                            "slot",
                            "trace_id",
                            "alg_inter",
                            "search_keyword",
                            "button_state",
                            "exp_ids",
                            "rel_exp_ids",
                            "request_id"}) {
    EXPECT_EQ("", Text(record, empty)) << empty;
  }
}

// Each EventRecordSequence numbers its own records. A fresh one starts seq at 0 and counts up by
// one per Build, whatever the time arguments.
TEST(EventRecordTest, NumberingWithinAProcess) {
  EventRecordSequence sequence;
  const jsonv::Object first = sequence.Build(ClickEvent(), kDeviceKey, 1700000000, 0);
  const jsonv::Object second = sequence.Build(ClickEvent(), kDeviceKey, 1700000000, 999);
  const jsonv::Object later = sequence.Build(ClickEvent(), kDeviceKey, 1700000100, 0);

  EXPECT_EQ(0, Number(first, "seq"));
  EXPECT_EQ(1, Number(second, "seq"));
  EXPECT_EQ(2, Number(later, "seq"));
  // The same second: the counter makes the log ids differ.
  EXPECT_EQ(Md5Hex(std::string(kDeviceKey) + "1700000000" + "1"), Text(first, "log_id"));
  // log_id is Md5Hex(key + seconds + counter), and the counter runs one ahead of seq: the first
  // record (seq 0) uses "1", the second uses "2".
  EXPECT_EQ(Md5Hex(std::string(kDeviceKey) + "1700000000" + "2"), Text(second, "log_id"));
  // One session, started by the first record.
  EXPECT_EQ(Md5Hex(std::string(kDeviceKey) + "1700000000"), Text(first, "session_id"));
  // session_id is Md5Hex(key + the first record's seconds), and later records keep it.
  // session_start_time stays at the first record's seconds, while upload_time moves on.
  EXPECT_EQ(Text(first, "session_id"), Text(later, "session_id"));
  EXPECT_EQ(1700000000, Number(later, "session_start_time"));
  EXPECT_EQ(1700000100, Number(later, "upload_time"));
}

// The posted body is the form field json3 holding a one-element array. The trailing "] \n" is the
// array's text form as the JSON writer produces it.
TEST(EventRecordTest, BodyIsAOneElementArray) {
  EventRecordSequence sequence;
  const jsonv::Object record = sequence.Build(ClickEvent(), kDeviceKey, 1700000000, 1);
  const std::string body = EventRecordBody(record);
  ASSERT_EQ(0u, body.rfind("json3=[", 0)) << body;
  EXPECT_EQ("] \n", body.substr(body.size() - 3)) << body;  // the text form of an array
  jsonv::Object wrapper;
  // substr(6) drops "json3=" and leaves the array text, which is wrapped in an object because
  // parse reads objects.
  ASSERT_TRUE(wrapper.parse("{\"a\": " + body.substr(6) + "}"));
  ASSERT_EQ(1u, wrapper.get<jsonv::Array>("a").size());
  EXPECT_EQ("HomePage", Text(wrapper.get<jsonv::Array>("a").get<jsonv::Object>(0), "comp_id"));
}

// Action reports use the field json and hold a single object in brackets. substr(6, size - 7)
// removes "json=[" and the closing "]".
TEST(ActionReportTest, BodyAndMemberOrder) {
  const std::string body = ActionReportBody(kActionVersionMatched, "110", "1.0.3.0", 1700000000);
  ASSERT_EQ(0u, body.rfind("json=[{", 0)) << body;
  ASSERT_EQ(']', body.back()) << body;
  jsonv::Object report;
  ASSERT_TRUE(report.parse(body.substr(6, body.size() - 7)));
  EXPECT_EQ((std::vector<std::string>{"iactionid", "iappid", "idomain", "ieventTime", "iversion"}), Keys(report));
  // kActionVersionMatched comes out as 56008, and iappid is always 3.
  EXPECT_EQ(56008, Number(report, "iactionid"));
  EXPECT_EQ(3, Number(report, "iappid"));
  EXPECT_EQ("110", Text(report, "idomain"));
  EXPECT_EQ(1700000000, Number(report, "ieventTime"));
  EXPECT_EQ("1.0.3.0", Text(report, "iversion"));
  // Parsed member order alone cannot show where iactionid sits in the text. Checking the text
  // before "iappid" confirms it is written first.
  const std::string before = body.substr(6, body.find("\"iappid\"") - 6);
  EXPECT_NE(std::string::npos, before.find("\"iactionid\"")) << body;  // the written order
}

TEST(StatsDeviceTest, TheRecordsCarryASaltedDigestNeverTheIdentifier) {
  const std::string deviceId = "WIN0123456789abcdef0123456789abcdef";
  const std::string key = StatsDeviceKey(deviceId, "salt");
  EXPECT_EQ(Md5Hex(deviceId + "salt"), key);
  EXPECT_EQ(key, StatsDeviceKey(deviceId, "salt"));  // stable per device
  EXPECT_NE(key, StatsDeviceKey(deviceId, "other salt"));
  EXPECT_NE(key, StatsDeviceKey("WIN0123456789abcdef0123456789abcdee", "salt"));
  // Skipping the three-character prefix, the identifier's remaining characters must not appear
  // inside the digest.
  EXPECT_EQ(std::string::npos, key.find(deviceId.substr(3)));

  MemoryProfileStore store;
  // With no setting in either file, the salt falls back to the build's value, which is not empty.
  EXPECT_FALSE(StatsDeviceSalt(store).empty());
  // A configbase.ini value takes precedence over the build's salt when configload.ini has none.
  store.Write(kConfigBaseFile, "OPTION", "STATS_DEVICE_SALT", "deployment salt");
  EXPECT_EQ("deployment salt", StatsDeviceSalt(store));
}

}  // namespace
