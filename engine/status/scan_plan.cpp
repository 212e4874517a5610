#include "status/scan_plan.h"

#include "game/game_path.h"

namespace {

bool IsSettingsFile(const std::string& path) {
  return path.find(".cfg") != std::string::npos || path.find(".ini") != std::string::npos;
}

}  // namespace

std::string LocalPathOf(const ResourceFile& file) { return file.path.empty() ? kResourceFolder + file.key : file.path; }

ScanPlan PlanScan(const std::vector<ChecksumRecord>& records,
                  const std::unordered_map<std::string, std::string>& pathMap,
                  const std::unordered_map<std::string, std::string>& previous, ScanMode mode,
                  const std::function<bool(const std::string& localPath)>& unsettled) {
  ScanPlan plan;
  for (const ChecksumRecord& record : records) {
    if (!record.takesPart) continue;
    // A record without an MD5 in the form the files are compared in (32
    // lower-case hex digits) could be neither compared nor checked once
    // fetched: refused, never fetched unchecked.
    if (!IsChecksumKey(record.contentMd5)) {
      if (plan.withoutMd5++ == 0) plan.firstWithoutMd5 = record.key;
      continue;
    }
    ScanStep step;
    bool compare = false;
    // A key names a local file: anything but 32 lower-case hex digits could
    // reach outside "maindata/".
    if (IsChecksumKey(record.key)) {
      const auto mapped = pathMap.find(record.key);
      if (mapped != pathMap.end()) {
        step.file = {record.key, record.contentMd5, mapped->second};
        compare = true;
      } else if (mode == ScanMode::kFull) {
        step.file = {record.key, record.contentMd5, ""};
        compare = true;
      } else if (mode == ScanMode::kUpdate) {
        const auto before = previous.find(record.key);
        if (before == previous.end() || before->second != record.contentMd5) {
          step.file = {record.key, record.contentMd5, ""};
          compare = true;
        }
      }
      if (!compare && unsettled && unsettled(kResourceFolder + record.key)) {
        step.file = {record.key, record.contentMd5, ""};
        compare = true;
      }
    }
    if (compare) {
      const std::string path = LocalPathOf(step.file);
      if (!IsSettingsFile(path)) {  // the player's settings are never read nor replaced
        step.read = static_cast<int>(plan.toRead.size());
        plan.toRead.push_back(path);
      }
    }
    plan.steps.push_back(step);
  }
  return plan;
}
