#include "transfer/down_manager.h"

#include <windows.h>

#include <cstdio>

#include "disk/disk_space.h"
#include "transfer/download_digest.h"
#include "handles/file_handles.h"
#include "config/launch_log.h"
#include "transfer/move_into_place.h"

namespace {
constexpr long kRangeNotSatisfiable = 416;
}  // namespace

CDownManager::~CDownManager() { Abort(); }

void CDownManager::Setup(const char* url, const char* localPath, void* userData, ProgressCallback callback,
                         uint32_t expectedCrc32, const char* expectedMd5) {
  expectedCrc32_ = expectedCrc32;
  expectedMd5_ = expectedMd5 ? expectedMd5 : "";
  snprintf(url_, sizeof url_, "%s", url ? url : "");
  snprintf(localPath_, sizeof localPath_, "%s", localPath ? localPath : "");
  userData_ = userData;
  callback_ = callback;
  snprintf(temporaryPath_, sizeof temporaryPath_, "%s%s", localPath_, ".tmp");
}

void CDownManager::Abort() {
  CsLock hold(downloaderLock_);
  aborted_ = true;
  if (downloader_) downloader_->Abort();
}

double CDownManager::CurrentSpeed() {
  // Called on the task's thread, the only one that replaces the downloader;
  // no lock, as the transfer's own lock is held meanwhile.
  return downloader_ ? downloader_->CurrentSpeed() : 0.0;
}

void CDownManager::Run() {
  CDownReal* downloader = nullptr;
  {
    CsLock hold(downloaderLock_);
    downloader_ = std::make_unique<CDownReal>(this);
    downloader = downloader_.get();
    if (aborted_) downloader->Abort();  // aborted before the transfer began
  }
  DigestKinds kinds;
  kinds.crc32 = expectedCrc32_ != 0;
  kinds.md5 = !expectedMd5_.empty();
  kinds.sha256 = !expectedSha256_.empty();
  DownloadDigest digest(kinds, &aborted_);
  if (kinds.Any()) downloader->ObserveFileBytes(&digest);
  downloader->SetReceiveBufferBytes(receiveBufferBytes_);
  const bool fetched = rangeLength_ > 0
                           ? RangeDownloadToFile(temporaryPath_, downloader, url_, rangeOffset_, rangeLength_)
                       : resume_ ? ResumeDownloadToFile(temporaryPath_, downloader, url_)
                                 : DownloadToFile(temporaryPath_, downloader, url_);
  downloader->ObserveFileBytes(nullptr);
  // "Range not satisfiable" to a continued download: the temporary file
  // already holds the whole file (or more). The check of the whole file
  // decides; a failed check deletes it, and the next attempt starts from 0.
  const bool alreadyWhole =
      resume_ && rangeLength_ == 0 && !fetched && downloader->ResponseCode() == kRangeNotSatisfiable;
  if (tooLong_) {
    // Longer than the signed release says: what arrived is not its file.
    DeleteFileA(temporaryPath_);
    char line[512];
    snprintf(line, sizeof line, "%s longer than the %llu bytes the release lists: cut and refused", temporaryPath_,
             static_cast<unsigned long long>(expectedSize_));
    WriteLaunchLog(line);
    status_ = kDownStatusFailed;
    Finish(status_);
    return;
  }
  if (!fetched && !alreadyWhole) {
    outOfSpace_ = downloader->OutOfSpace();
    status_ = kDownStatusFailed;  // the partial temporary file stays for the next attempt
    Finish(status_);
    return;
  }
  Verify(&digest);
}

void CDownManager::Verify(DownloadDigest* digest) {
  const int error = CheckAndMove(digest);
  if (error && aborted_) {
    // Stopped while the file was read for its check: not a verdict on the
    // file, which stays for the next attempt to check.
    status_ = kDownStatusFailed;
    Finish(status_);
    return;
  }
  status_ = error ? kDownStatusFailed : kDownStatusDone;
  if (error) {
    char line[512];
    snprintf(line, sizeof line, "%s read failed error_code = %d", temporaryPath_, error);
    WriteLaunchLog(line);
  }
  if (error == kVerifyRenameFailed && disk_space::FailedForSpace(std::string(localPath_), 0)) {
    // A checked file that a full disk would not let take its name (no room
    // for the name in its folder): kept for the next attempt, which finds it
    // whole.
    outOfSpace_ = true;
  } else if (error) {
    DeleteFileA(temporaryPath_);  // a moved file left nothing behind
  }
  Finish(status_);
}

int CDownManager::CheckAndMove(DownloadDigest* streamed) {
  const bool wantCrc = expectedCrc32_ != 0;
  const bool wantMd5 = !expectedMd5_.empty();
  const bool wantSha256 = !expectedSha256_.empty();
  FileDigest digest;
  if (wantCrc || wantMd5 || wantSha256) {
    if (!streamed->DigestOf(temporaryPath_, &digest)) {
      return GetFileAttributesA(temporaryPath_) == INVALID_FILE_ATTRIBUTES ? kVerifyCannotOpen : kVerifyCannotRead;
    }
  } else if (GetFileAttributesA(temporaryPath_) == INVALID_FILE_ATTRIBUTES) {
    return kVerifyCannotOpen;
  }
  if (wantCrc && digest.crc32 != expectedCrc32_) return kVerifyCrcMismatch;
  if (wantMd5 && digest.md5Hex != expectedMd5_) return kVerifyMd5Mismatch;
  if (wantSha256 && digest.sha256Hex != expectedSha256_) return kVerifySha256Mismatch;
  return MoveIntoPlace(temporaryPath_, localPath_) ? 0 : kVerifyRenameFailed;
}

void CDownManager::OnTransferProgress(int64_t received, int64_t total) {
  if (expectedSize_ > 0 && received > 0 && static_cast<uint64_t>(received) > expectedSize_ && !tooLong_) {
    tooLong_ = true;
    Abort();  // the transfer ends at the next block
    return;
  }
  if (callback_) callback_(userData_, this, received, total, 0);
}

void CDownManager::Finish(int status) {
  if (!callback_) return;
  int64_t received = 0;
  int64_t total = 1;
  {
    CsLock hold(downloaderLock_);
    if (downloader_) {
      received = downloader_->ReportReceived();
      total = downloader_->ReportTotal();
    }
  }
  callback_(userData_, this, received, total, status);
}
