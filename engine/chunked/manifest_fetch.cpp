#include "chunked/manifest_fetch.h"

#include <windows.h>

#include <cstdio>

#include "chunked/file_source.h"
#include "digest/stream_digest.h"
#include "transfer/download_report.h"
#include "transfer/task_download.h"

namespace {

constexpr int kAttempts = 2;

// The kept manifest copied to where the update reads the installed version's,
// when it is the one the release names; a kept file that is not (another
// version's, or changed since) is removed.
bool TakeKeptManifest(const ChunkManifestRef& manifest, const std::string& localPath) {
  FileDigest digest;
  bool read = false;
  {
    const OwnedFile kept(std::fopen(kKeptManifestPath, "rb"));
    if (!kept) return false;
    DigestKinds kinds;
    kinds.sha256 = true;
    StreamDigest stream(kinds);
    read = stream.UpdateToEndOfFile(kept.get()) && static_cast<uint64_t>(stream.Bytes()) == manifest.size &&
           stream.Finish(&digest);
  }
  if (!read || manifest.sha256.empty() || digest.sha256Hex != manifest.sha256) {
    DeleteFileA(kKeptManifestPath);
    return false;
  }
  return CopyFileA(kKeptManifestPath, localPath.c_str(), FALSE) != 0;
}

}  // namespace

bool KeepRecordedManifest(const std::string& fetchedPath) {
  return MoveFileExA(fetchedPath.c_str(), kKeptManifestPath, MOVEFILE_REPLACE_EXISTING) != 0;
}

ManifestFetch::ManifestFetch(const std::vector<std::string>& mirrors, const ManifestChoice& choice, Finished finished)
    : mirrors_(mirrors),
      manifests_{choice.installed, choice.server},
      paged_(choice.paged),
      finished_(std::move(finished)) {}

ManifestFetch::ManifestFetch(const std::vector<std::string>& mirrors, const ChunkManifestRef& manifest,
                             Finished finished)
    : mirrors_(mirrors), manifests_{manifest}, finished_(std::move(finished)) {}

ManifestFetch::~ManifestFetch() {
  {
    CsLock hold(lock_);
    stop_ = true;
  }
  tasks_.clear();  // each task's destructor aborts it and waits for its thread
}

bool ManifestFetch::Start() {
  if (mirrors_.empty()) return false;
  CreateDirectoryA("update", nullptr);
  CsLock hold(lock_);
  if (!paged_ && TakeKeptManifest(manifests_[0], ManifestLocalPath(manifests_[0]))) index_ = 1;
  firstFetched_ = index_;
  if (index_ < manifests_.size()) {
    StartCurrent();
  } else {
    CheckFetched();  // a single manifest (a repair's), the kept one
  }
  return true;
}

void ManifestFetch::StartCurrent() {
  const ChunkManifestRef& manifest = manifests_[index_];
  const std::string localPath = ManifestLocalPath(manifest);
  DeleteFileA(localPath.c_str());  // a manifest is always fetched whole and checked
  const std::string& mirror = mirrors_[static_cast<size_t>(attempt_) % mirrors_.size()];
  const std::string url = mirror + manifest.src;
  auto task = std::make_unique<CTaskDownload>(url.c_str(), localPath.c_str(), this, 0, nullptr, "");
  task->SetExpectedSha256(manifest.sha256);
  task->SetExpectedSize(manifest.size);
  task->SetResume(false);
  task->SetReceiveBufferBytes(kSmallFileReceiveBytes);
  CTaskDownload* started = task.get();
  tasks_.push_back(std::move(task));
  started->Start();
}

void ManifestFetch::Finish(const ManifestFetchResult& result) {
  if (done_.exchange(true)) return;
  finished_(result);
}

void ManifestFetch::CheckFetched() {
  ManifestFetchResult result;
  ManifestSummary* summaries[] = {&result.installed, &result.server};
  const size_t first = manifests_.size() == 1 ? 1 : 0;  // a single manifest is summed up as the server's
  for (size_t i = 0; i < manifests_.size(); ++i) {
    std::string error;
    const std::string path = ManifestLocalPath(manifests_[i]);
    const bool checked = paged_ ? CheckPageRootFile(path, manifests_[i].version, summaries[first + i], &error)
                                : CheckManifestFile(path, manifests_[i].version, summaries[first + i], &error);
    if (!checked) {
      result.whyNot = "manifest " + manifests_[i].src + " refused: " + error;
      Finish(result);
      return;
    }
  }
  for (size_t i = firstFetched_; i < manifests_.size(); ++i) result.fetchedBytes += manifests_[i].size;
  result.usable = true;
  Finish(result);
}

void ManifestFetch::OnDownloadEvent(DownloadReport* report, CTask*) {
  if (report->kind != kDownloadFailed && report->kind != kDownloadDone) return;
  CsLock hold(lock_);
  if (stop_ || done_) return;
  if (report->kind == kDownloadDone) {
    attempt_ = 0;
    if (++index_ < manifests_.size()) {
      StartCurrent();
    } else {
      CheckFetched();
    }
    return;
  }
  // A manifest that is wrong on one mirror (its SHA-256 or size, a refused
  // transfer) is asked of the next; a full disk fails on every mirror.
  if (++attempt_ < kAttempts && !report->outOfSpace) {
    StartCurrent();
    return;
  }
  ManifestFetchResult result;
  result.whyNot =
      "manifest " + manifests_[index_].src + " could not be fetched" + (report->outOfSpace ? " (disk full)" : "");
  Finish(result);
}
