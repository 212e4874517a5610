/*
 * Fetches the pages a walk asks for. Fetch groups them into range requests over one pages file
 * with JoinPageRequests. FetchRange brings each range through a scratch file in the chunk store,
 * and each page is then cut out of the range into the slot of its position in `pages`. The
 * counters and the disk-full flag build up across every call.
 */
#include "chunked/page_fetch.h"

#include <windows.h>

#include <cstdio>

#include "chunked/file_source.h"

namespace {

constexpr int kAttempts = 2;
constexpr char kPagesRangePath[] = "update\\chunks\\pages.range";

}  // namespace

bool PageRangeFetch::FetchRange(const std::string& file, std::uint64_t begin, std::uint64_t end, std::string* bytes,
                                std::string* why) {
  CreateDirectoryA("update", nullptr);
  CreateDirectoryA(kChunkStoreFolder, nullptr);
  // With mirrors A and B, attempt 0 uses A and attempt 1 uses B; with one mirror both attempts use
  // it. With no mirror there is no attempt, only the failure message.
  for (int attempt = 0; attempt < kAttempts && !mirrors_.empty(); ++attempt) {
    if (transfers_.Aborted()) return false;
    const std::string& mirror = mirrors_[static_cast<std::size_t>(attempt) % mirrors_.size()];
    bool outOfSpace = false;
    // Any leftover scratch file is removed first, so a read never sees bytes from an earlier
    // range.
    DeleteFileA(kPagesRangePath);
    ++requests_;
    if (transfers_.FetchSpan(mirror + file, kPagesRangePath, begin, end - begin, &outOfSpace)) {
      bytes->assign(static_cast<std::size_t>(end - begin), '\0');
      const OwnedFile range(std::fopen(kPagesRangePath, "rb"));
      const bool read = range && std::fread(&(*bytes)[0], 1, bytes->size(), range.get()) == bytes->size() &&
                        std::fgetc(range.get()) == EOF;
      if (read) {
        requestBytes_ += end - begin;
        DeleteFileA(kPagesRangePath);
        return true;
      }
    }
    DeleteFileA(kPagesRangePath);
    // A full disk ends the fetch at once instead of trying the next mirror.
    if (outOfSpace) {
      diskFull_ = true;
      *why = "disk full while fetching the pages of " + file;
      return false;
    }
  }
  // After an abort, *why is left unset.
  if (!transfers_.Aborted()) {
    *why = "the pages at " + std::to_string(begin) + "-" + std::to_string(end - 1) + " of " + file +
           " could not be fetched from " + std::to_string(kAttempts) + " attempts";
  }
  return false;
}

bool PageRangeFetch::Fetch(const std::vector<PageAddress>& pages, std::vector<std::string>* bytes, std::string* why) {
  std::vector<std::size_t> order;
  bytes->assign(pages.size(), std::string());
  for (const PageRequest& request : JoinPageRequests(pages, &order)) {
    std::string range;
    if (!FetchRange(request.file, request.begin, request.end, &range, why)) return false;
    for (std::size_t i = request.first; i < request.last; ++i) {
      // order[i] maps the sorted position back to the caller's index.
      const PageAddress& page = pages[order[i]];
      (*bytes)[order[i]] = range.substr(static_cast<std::size_t>(page.offset - request.begin), page.size);
    }
  }
  return true;
}
