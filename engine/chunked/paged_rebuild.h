#pragma once
// A file rebuilt from its paged plan (page_walk.h), in file order: the
// regions it shares with its installed form copied from the local file, each
// other chunk read from the local file (its SHA-256 checked) or from the
// fetched ranges. The pieces must cover the file exactly; the caller checks
// the result's MD5. Reads the local file once, front to back but for the
// chunks of its differing pages. Portable.
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "chunked/page_walk.h"

// The decoded bytes of a fetched chunk, checked against its id.
using FetchedChunk = std::function<bool(const chunks::ChunkRef& chunk, std::vector<unsigned char>* bytes)>;
// The next bytes of the rebuilt file; false stops the rebuild (the sink says why).
using RebuiltBytes = std::function<bool(const std::vector<unsigned char>& bytes, std::string* why)>;

// local: the installed form (null when the plan has none). False with the
// reason, or without one when `stop` was set.
bool RebuildFromPlan(const PagedRebuild& plan, std::FILE* local, const FetchedChunk& fetched, const RebuiltBytes& sink,
                     const std::atomic<bool>& stop, std::string* why);
