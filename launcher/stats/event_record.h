#pragma once
// The launcher's event records: one JSON object per event of the login
// window, posted as "json3=" + a one-element array.
#include <array>
#include <cstdint>
#include <string>

#include "json/jsonv.h"

// What the window says about an event.
struct LauncherEvent {
  std::string compId;     // the element of the window ("-", "HomePage", "StartGame", ...)
  std::string cardId;     // the window ("TESS_LOGIN_WINDOW")
  std::string eventCode;  // "click", "view", "request", "success" or "failed"
  int env = 0;            // the dev value
  std::int64_t uin = 0;
  std::string channel;                  // the apiid text or empty
  std::array<std::string, 10> standby;  // standby1 ... standby10
};

constexpr char kLoginWindowCard[] = "TESS_LOGIN_WINDOW";

// The per-process numbering of the records: "log_id" counter, "seq" and the
// session start. Used on the window thread only.
class EventRecordSequence {
 public:
  // The record of an event at now (seconds since 1970) with the millisecond
  // part of the local time. deviceKey stands for the device in "device_id",
  // "log_id" and "session_id" (see stats_device.h).
  jsonv::Object Build(const LauncherEvent& event, const std::string& deviceKey, std::int64_t now, int milliseconds);

 private:
  std::int64_t recordCounter_ = 0;  // incremented before use
  std::int64_t seq_ = 0;            // used, then incremented
  std::int64_t sessionStart_ = 0;   // set by the first record
};

// "json3=" + the text form of a one-element array holding the record.
std::string EventRecordBody(const jsonv::Object& record);
