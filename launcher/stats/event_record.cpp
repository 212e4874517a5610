/*
 * Builds one JSON record per launcher event and numbers it. Build advances a counter for "log_id",
 * assigns the next "seq", and fixes the session start on its first call. Together with the device
 * key, the session start gives every record of the process the same "session_id" as long as the
 * key stays the same. Most other fields are constants or empty texts. EventRecordBody wraps one
 * record in the text that is posted.
 */
#include "stats/event_record.h"

#include "codecs/md5.h"

namespace {

constexpr int kEventRecordId = 70000;

}  // namespace

jsonv::Object EventRecordSequence::Build(const LauncherEvent& event, const std::string& deviceKey, std::int64_t now,
                                         int milliseconds) {
  ++recordCounter_;
  // Hashing the device key, the time and a counter that grows with every record gives records
  // built within the same second different ids.
  const std::string logId = Md5Hex(deviceKey + std::to_string(now) + std::to_string(recordCounter_));
  // The first record gets seq 0 while the counter is already 1.
  const std::int64_t seq = seq_++;
  // The first call with a positive now fixes the session start for all later records.
  if (sessionStart_ <= 0) sessionStart_ = now;
  const std::string sessionId = Md5Hex(deviceKey + std::to_string(sessionStart_));

  jsonv::Object record;
  record.import("id", kEventRecordId);
  record.import("comp_id", event.compId);
  record.import("event_code", event.eventCode);
  record.import("scene_id", "10000");
  record.import("card_id", event.cardId);
  // Array element i becomes key standby(i + 1), giving standby1 to standby10.
  for (std::size_t i = 0; i < event.standby.size(); ++i) {
    record.import("standby" + std::to_string(i + 1), event.standby[i]);
  }
  record.import("env", event.env);
  record.import("channel", event.channel);
  record.import("app_version", "");
  record.import("device_id", deviceKey);
  record.import("uin", event.uin);
  record.import("ip_adress", "");
  record.import("model", "");
  record.import("hardware_os", "");
  record.import("os_type", "Windows");
  record.import("os_version", "");
  record.import("biz_id", 0);
  record.import("country", "CN#CN#CN");
  record.import("sdk_version", "");
  record.import("resource_version", "");
  record.import("lang", "CN");
  record.import("login_openid", "");
  record.import("login_type", "");
  record.import("log_id", logId);
  record.import("seq", seq);
  record.import("report_count", 0);
  record.import("session_id", sessionId);
  record.import("session_start_time", sessionStart_);
  record.import("game_session_id", "");
  record.import("friend_session_id", "");
  record.import("from_page", "");
  record.import("referrer", "");
  record.import("upload_time", now);
  record.import("server_ts", 0);
  for (const char* empty : {"cid", "ctype", "slot", "trace_id", "alg_inter", "search_keyword", "button_state",
                            "exp_ids", "rel_exp_ids", "request_id"}) {
    record.import(empty, "");
  }
  // Brings any millisecond value into 0 to 999, negatives included: -1 gives ((-1 % 1000) + 1000)
  // % 1000 = 999, and 1234 gives 234.
  record.import("time_stamp", ((milliseconds % 1000) + 1000) % 1000);
  record.import("immediateReport", 0);
  return record;
}

std::string EventRecordBody(const jsonv::Object& record) {
  jsonv::Array array;
  array.append(record);
  return "json3=" + array.json();
}
