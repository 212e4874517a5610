#pragma once
// The pages of a paged manifest fetched for the plan (page_walk.h): the
// pages of one round joined into range requests (JoinPageRequests), each
// request through the update's
// downloader (RangeFetch::FetchSpan: its bandwidth limit, proxy, HTTPS, the
// statistics record of every transfer), tried on the first mirror and once
// on the next. The walker checks every page against its hash.
#include <cstdint>
#include <string>
#include <vector>

#include "chunked/page_walk.h"
#include "chunked/range_fetch.h"

class PageRangeFetch : public PageFetcher {
 public:
  PageRangeFetch(RangeFetch& transfers, std::vector<std::string> mirrors)
      : transfers_(transfers), mirrors_(std::move(mirrors)) {}

  bool Fetch(const std::vector<PageAddress>& pages, std::vector<std::string>* bytes, std::string* why) override;

  // Bytes the requests brought (gaps included), and how many there were.
  std::uint64_t RequestBytes() const { return requestBytes_; }
  std::uint64_t Requests() const { return requests_; }
  // Set when a request found the disk full.
  bool DiskFull() const { return diskFull_; }

 private:
  bool FetchRange(const std::string& file, std::uint64_t begin, std::uint64_t end, std::string* bytes,
                  std::string* why);

  RangeFetch& transfers_;
  std::vector<std::string> mirrors_;
  std::uint64_t requestBytes_ = 0;
  std::uint64_t requests_ = 0;
  bool diskFull_ = false;
};
