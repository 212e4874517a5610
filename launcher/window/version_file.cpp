/*
 * Picks the announced client version for one channel. It walks the "newVersion" array in order and
 * takes the first object whose text channel_id matches and that has a text version_init.
 */
#include "window/version_file.h"
#include "json/jsonv.h"

bool FindChannelVersion(const std::string& body, const std::string& apiid, std::string* version) {
  jsonv::Object root;
  if (!root.parse(body) || !root.has<jsonv::Array>("newVersion")) return false;
  for (const jsonv::Value& entry : root.get<jsonv::Array>("newVersion").values()) {
    if (!entry.is<jsonv::Object>()) continue;
    const jsonv::Object& object = entry.get<jsonv::Object>();
    if (!object.has<jsonv::String>("channel_id") || object.get<jsonv::String>("channel_id") != apiid) continue;
    // A matching entry without a text version is skipped, so a later entry for the same channel
    // can still answer.
    if (!object.has<jsonv::String>("version_init")) continue;
    *version = object.get<jsonv::String>("version_init");
    return true;
  }
  return false;
}
