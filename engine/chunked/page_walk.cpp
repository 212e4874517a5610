#include "chunked/page_walk.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "chunked/moves_record.h"
#include "chunks/chunk_id.h"

namespace {

std::uint64_t PrefixOf(const chunks::ChunkId& id) {
  std::uint64_t prefix = 0;
  for (int i = 0; i < 8; ++i) prefix = (prefix << 8) | id[static_cast<std::size_t>(i)];
  return prefix;
}

constexpr int kServer = 0;
constexpr int kInstalled = 1;
// Every round takes the highest pages left one level down: a tree is at
// most kMaxPageLevel + 1 pages high, and the leaves take one round more.
constexpr int kMaxRounds = 2 * (chunks::kMaxPageLevel + 2);
// The pages in memory at once while a round is fetched.
constexpr std::uint64_t kBatchBytes = 1 << 20;

// A page of one version still to compare, and where its bytes start in the
// file (chunk trees).
struct Open {
  chunks::PageRef ref;
  std::uint64_t offset = 0;
};

// One tree of each version compared: the file trees, or the chunk trees of
// one file's two forms.
struct Pair {
  std::vector<Open> open[2];
  std::vector<CopySpan> copies;             // subtrees the two share (chunk trees)
  std::vector<chunks::PagedFile> files[2];  // the leaves that differ (file trees)
  // In the spill file, a run per leaf page that differs (chunk trees): the
  // server's chunk records (offsets in the file), the installed form's
  // chunks (where each lies).
  std::vector<SpillSpan> chunkRuns;
  std::vector<SpillSpan> localRuns;
};

bool SameHash(const Open& a, const Open& b) { return a.ref.hash == b.ref.hash; }
bool HashBefore(const Open& a, const Open& b) { return a.ref.hash < b.ref.hash; }

// A page with the same hash in both: the same subtree. Removes such pairs
// from both lists (a chunk-tree pair becomes a region copied as it is).
void Match(Pair& pair) {
  std::vector<Open>& server = pair.open[kServer];
  std::vector<Open>& installed = pair.open[kInstalled];
  if (server.empty() || installed.empty()) return;
  std::sort(installed.begin(), installed.end(), HashBefore);
  std::vector<bool> used(installed.size(), false);
  std::vector<Open> serverLeft;
  for (const Open& open : server) {
    auto at = std::lower_bound(installed.begin(), installed.end(), open, HashBefore);
    while (at != installed.end() && SameHash(*at, open) && used[static_cast<std::size_t>(at - installed.begin())]) ++at;
    if (at != installed.end() && SameHash(*at, open)) {
      used[static_cast<std::size_t>(at - installed.begin())] = true;
      pair.copies.push_back({open.offset, at->offset, open.ref.weight});
    } else {
      serverLeft.push_back(open);
    }
  }
  std::vector<Open> installedLeft;
  for (std::size_t i = 0; i < installed.size(); ++i) {
    if (!used[i]) installedLeft.push_back(installed[i]);
  }
  server.swap(serverLeft);
  installed.swap(installedLeft);
}

using FileFilter = std::function<bool(const chunks::PagedFile& file)>;

class TreeDiff {
 public:
  TreeDiff(const chunks::PageRoot& server, const chunks::PageRoot& installed, chunks::PageKind kind,
           PageFetcher& fetcher, PagedPlan& plan)
      : roots_{&server, &installed}, kind_(kind), fetcher_(fetcher), plan_(plan) {}

  // Only the files `keep` takes are kept from the file pages read (a walk
  // looking for a few files of the whole tree).
  void KeepFiles(FileFilter keep) { keepFile_ = std::move(keep); }

  bool Run(std::vector<Pair>& pairs, std::string* why) {
    for (int round = 0; round < kMaxRounds; ++round) {
      std::vector<Request> requests;
      for (std::size_t p = 0; p < pairs.size(); ++p) Expand(pairs[p], p, &requests);
      if (requests.empty()) return true;
      if (!FetchAndOpen(pairs, requests, why)) return false;
    }
    *why = "a page tree deeper than the format allows";
    return false;
  }

 private:
  struct Request {
    std::size_t pair;
    int side;
    Open open;
  };

  // The pages of one pair that differ at its highest level left: all of them
  // are opened in this round (leaves only once no node is left).
  void Expand(Pair& pair, std::size_t index, std::vector<Request>* requests) {
    Match(pair);
    int highest = -1;
    for (const auto& side : pair.open) {
      for (const Open& open : side) highest = std::max(highest, static_cast<int>(open.ref.level));
    }
    if (highest < 0) return;
    for (int side = 0; side < 2; ++side) {
      std::vector<Open> kept;
      for (const Open& open : pair.open[side]) {
        if (open.ref.level == highest) {
          requests->push_back({index, side, open});
        } else {
          kept.push_back(open);
        }
      }
      pair.open[side].swap(kept);
    }
  }

  // The pages of one round, fetched in batches of at most kBatchBytes (the
  // pages of a batch are in memory together, then parsed and dropped).
  bool FetchAndOpen(std::vector<Pair>& pairs, const std::vector<Request>& requests, std::string* why) {
    ++plan_.pageRounds;
    for (std::size_t first = 0; first < requests.size();) {
      std::size_t last = first;
      std::uint64_t bytes = 0;
      for (; last < requests.size() && (last == first || bytes + requests[last].open.ref.size <= kBatchBytes); ++last)
        bytes += requests[last].open.ref.size;
      if (!FetchBatch(pairs, requests, first, last, why)) return false;
      first = last;
    }
    return true;
  }

  bool FetchBatch(std::vector<Pair>& pairs, const std::vector<Request>& requests, std::size_t first, std::size_t last,
                  std::string* why) {
    // Each distinct page once (two files may share a subtree).
    std::map<std::pair<std::string, std::uint64_t>, std::size_t> index;
    std::vector<PageAddress> addresses;
    std::vector<std::size_t> slot(last - first);
    for (std::size_t i = first; i < last; ++i) {
      const chunks::PageRef& ref = requests[i].open.ref;
      const chunks::PageRoot& root = *roots_[requests[i].side];
      if (!chunks::RefWithinRoot(ref, root)) {
        *why = "a page lies outside its pages file";
        return false;
      }
      const std::string& file = root.pagesFiles[ref.file].name;
      const auto inserted = index.insert({{file, ref.offset}, addresses.size()});
      if (inserted.second) addresses.push_back({file, ref.offset, ref.size});
      slot[i - first] = inserted.first->second;
    }
    std::vector<std::string> bytes;
    if (!fetcher_.Fetch(addresses, &bytes, why)) return false;
    if (bytes.size() != addresses.size()) {
      *why = "the pages fetched are not those asked for";
      return false;
    }
    plan_.pagesFetched += addresses.size();
    for (const std::string& page : bytes) plan_.pageBytes += page.size();
    for (std::size_t i = first; i < last; ++i) {
      if (!Open1(pairs[requests[i].pair], requests[i], bytes[slot[i - first]], why)) return false;
    }
    return true;
  }

  bool Open1(Pair& pair, const Request& request, const std::string& bytes, std::string* why) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const chunks::PageRef& ref = request.open.ref;
    if (bytes.size() != ref.size || chunks::ChunkIdOf(data, bytes.size()) != ref.hash) {
      *why = "a page of " + roots_[request.side]->pagesFiles[ref.file].name + " does not have its hash";
      return false;
    }
    chunks::Page page;
    if (!chunks::ParsePage(data, bytes.size(), ref, kind_, *roots_[request.side], &page, why)) return false;
    std::uint64_t offset = request.open.offset;
    for (const chunks::PageRef& child : page.children) {
      pair.open[request.side].push_back({child, offset});
      offset += child.weight;
    }
    for (chunks::PagedFile& file : page.files) {
      if (!keepFile_ || keepFile_(file)) pair.files[request.side].push_back(std::move(file));
    }
    if (page.chunks.empty()) return true;
    SpillSpan run;
    if (request.side == kServer) {
      for (chunks::ChunkRef& chunk : page.chunks) chunk.fileOffset += request.open.offset;
      if (!plan_.spill->Append(page.chunks, &run, why)) return false;
      pair.chunkRuns.push_back(run);
    } else {
      std::vector<LocalChunk> local;
      local.reserve(page.chunks.size());
      for (const chunks::ChunkRef& chunk : page.chunks)
        local.push_back({PrefixOf(chunk.id), 0, chunk.size, chunk.fileOffset + request.open.offset});
      if (!plan_.spill->Append(local, &run, why)) return false;
      pair.localRuns.push_back(run);
    }
    return true;
  }

  const chunks::PageRoot* roots_[2];
  chunks::PageKind kind_;
  PageFetcher& fetcher_;
  PagedPlan& plan_;
  FileFilter keepFile_;
};

chunks::ManifestFile AsManifestFile(const chunks::PagedFile& file) {
  return {file.path, file.key, file.md5, file.size};
}

// The unsettled files against the server version: kept when already at its
// MD5, rebuilt from the server's whole chunk tree (no local form) when not,
// removed when it does not list them.
bool PlanUnsettled(const chunks::PageRoot& server, PageFetcher& fetcher, const FileLocation& fileLocation,
                   const UnsettledFiles& unsettled, const std::unordered_set<std::string>& keys, PagedPlan* plan,
                   std::vector<Pair>* chunkTrees, std::string* why) {
  std::vector<Pair> serverFiles(1);
  if (server.fileCount > 0) serverFiles[0].open[kServer].push_back({server.top, 0});
  TreeDiff walk(server, server, chunks::PageKind::kFileTree, fetcher, *plan);
  walk.KeepFiles([&](const chunks::PagedFile& file) {
    const std::string local = fileLocation(AsManifestFile(file));
    return !local.empty() && keys.count(SameNameKey(local)) != 0;
  });
  if (!walk.Run(serverFiles, why)) return false;
  std::unordered_map<std::string, const chunks::PagedFile*> listed;
  for (const chunks::PagedFile& file : serverFiles[0].files[kServer])
    listed[SameNameKey(fileLocation(AsManifestFile(file)))] = &file;
  std::unordered_set<std::string> removed;
  for (const std::string& path : plan->removed) removed.insert(SameNameKey(path));
  for (const std::string& path : unsettled.paths) {
    const auto at = listed.find(SameNameKey(path));
    if (at == listed.end()) {
      if (removed.insert(SameNameKey(path)).second) plan->removed.push_back(path);
      continue;
    }
    const chunks::PagedFile& file = *at->second;
    if (unsettled.md5(path) == file.md5) continue;  // already what the server version holds
    PagedRebuild rebuild;
    rebuild.file = {file.path, fileLocation(AsManifestFile(file)), file.md5, file.size};
    Pair pair;
    if (file.size > 0) pair.open[kServer].push_back({file.chunks, 0});
    plan->rebuild.push_back(std::move(rebuild));
    chunkTrees->push_back(std::move(pair));
  }
  return true;
}

bool KeyBefore(const chunks::PagedFile& a, const chunks::PagedFile& b) { return a.key < b.key; }

// The chunks of a rebuilt file: each from its installed form when one of
// that form's differing pages has it, else fetched (each stored chunk once).
// Its records, read back from the spill file, go there again sorted, one run
// each: the rebuild reads them as they are.
bool PlanChunks(Pair& pair, PagedRebuild* rebuild, PagedPlan* plan,
                std::set<std::pair<std::uint32_t, std::uint64_t>>* fetching, std::string* why) {
  for (const SpillSpan& run : pair.localRuns) {
    if (!plan->spill->ReadInto(run, &rebuild->local, why)) return false;
  }
  std::stable_sort(rebuild->local.begin(), rebuild->local.end(),
                   [](const LocalChunk& a, const LocalChunk& b) { return a.prefix < b.prefix; });
  std::sort(pair.copies.begin(), pair.copies.end(),
            [](const CopySpan& a, const CopySpan& b) { return a.newOffset < b.newOffset; });
  for (const CopySpan& copy : pair.copies) plan->copiedBytes += copy.size;
  rebuild->copies.swap(pair.copies);
  rebuild->copies.shrink_to_fit();
  for (const SpillSpan& run : pair.chunkRuns) {
    if (!plan->spill->ReadInto(run, &rebuild->chunks, why)) return false;
  }
  std::sort(rebuild->chunks.begin(), rebuild->chunks.end(),
            [](const chunks::ChunkRef& a, const chunks::ChunkRef& b) { return a.fileOffset < b.fileOffset; });
  for (const chunks::ChunkRef& chunk : rebuild->chunks) {
    if (rebuild->FindLocal(chunk.id)) {
      plan->localBytes += chunk.size;
    } else if (fetching->insert({chunk.pack, chunk.packOffset}).second) {
      plan->fetch.push_back({{chunk.pack, chunk.packOffset, chunk.storedSize}, chunk.id, chunk.size, chunk.codec});
      plan->fetchedBytes += chunk.storedSize;
    }
  }
  const bool kept = plan->spill->Append(rebuild->chunks, &rebuild->chunkRun, why) &&
                    plan->spill->Append(rebuild->local, &rebuild->localRun, why);
  std::vector<chunks::ChunkRef>().swap(rebuild->chunks);
  std::vector<LocalChunk>().swap(rebuild->local);
  std::vector<SpillSpan>().swap(pair.chunkRuns);
  std::vector<SpillSpan>().swap(pair.localRuns);
  return kept;
}

}  // namespace

std::vector<PageRequest> JoinPageRequests(const std::vector<PageAddress>& pages, std::vector<std::size_t>* order) {
  order->resize(pages.size());
  for (std::size_t i = 0; i < order->size(); ++i) (*order)[i] = i;
  std::sort(order->begin(), order->end(), [&pages](std::size_t a, std::size_t b) {
    return pages[a].file != pages[b].file ? pages[a].file < pages[b].file : pages[a].offset < pages[b].offset;
  });
  std::vector<PageRequest> requests;
  for (std::size_t first = 0; first < order->size();) {
    const PageAddress& start = pages[(*order)[first]];
    PageRequest request{first, first + 1, start.file, start.offset, start.offset + start.size};
    for (; request.last < order->size(); ++request.last) {
      const PageAddress& next = pages[(*order)[request.last]];
      const std::uint64_t end = std::max(request.end, next.offset + next.size);
      if (next.file != start.file || next.offset > request.end + kPageGap || end - start.offset > kMaxPageRange) break;
      request.end = end;
    }
    first = request.last;
    requests.push_back(std::move(request));
  }
  return requests;
}

bool PagedPlan::Load(std::size_t index, PagedRebuild* file, std::string* why) const {
  const PagedRebuild& planned = rebuild.at(index);
  file->file = planned.file;
  file->localPath = planned.localPath;
  file->copies = planned.copies;
  file->chunkRun = planned.chunkRun;
  file->localRun = planned.localRun;
  file->chunks.clear();
  file->local.clear();
  return spill->ReadInto(planned.chunkRun, &file->chunks, why) && spill->ReadInto(planned.localRun, &file->local, why);
}

const LocalChunk* PagedRebuild::FindLocal(const chunks::ChunkId& id) const {
  const std::uint64_t prefix = PrefixOf(id);
  const auto at = std::lower_bound(local.begin(), local.end(), prefix,
                                   [](const LocalChunk& chunk, std::uint64_t value) { return chunk.prefix < value; });
  return at != local.end() && at->prefix == prefix ? &*at : nullptr;
}

bool PlanFromPages(const chunks::PageRoot& installed, const chunks::PageRoot& server, PageFetcher& fetcher,
                   const FileLocation& fileLocation, const LocalExists& localExists, const std::string& spillPath,
                   PagedPlan* plan, std::string* why, const UnsettledFiles& unsettled) {
  std::unordered_set<std::string> unsettledKeys;
  for (const std::string& path : unsettled.paths) unsettledKeys.insert(SameNameKey(path));
  PagedPlan planned;
  planned.spill = std::make_unique<ChunkSpill>(spillPath);
  for (const chunks::PackRef& pack : server.packs) planned.packs.push_back(pack.name);

  // The file trees: the files of the pages that differ.
  std::vector<Pair> files(1);
  if (server.fileCount > 0) files[0].open[kServer].push_back({server.top, 0});
  if (installed.fileCount > 0) files[0].open[kInstalled].push_back({installed.top, 0});
  if (!TreeDiff(server, installed, chunks::PageKind::kFileTree, fetcher, planned).Run(files, why)) return false;
  std::vector<chunks::PagedFile>& next = files[0].files[kServer];
  std::vector<chunks::PagedFile>& before = files[0].files[kInstalled];
  std::sort(next.begin(), next.end(), KeyBefore);
  std::sort(before.begin(), before.end(), KeyBefore);

  // Each file of the server's differing pages against its installed form:
  // kept when the MD5 is the same, else rebuilt; installed files the server
  // version no longer lists are removed.
  std::vector<Pair> chunkTrees;
  auto from = before.begin();
  for (const chunks::PagedFile& file : next) {
    for (; from != before.end() && from->key < file.key; ++from) {
      const std::string local = fileLocation(AsManifestFile(*from));
      if (!local.empty()) planned.removed.push_back(local);
    }
    const chunks::PagedFile* old = from != before.end() && from->key == file.key ? &*from : nullptr;
    if (old) ++from;
    const std::string local = fileLocation(AsManifestFile(file));
    if (local.empty()) continue;                                 // a name the engine never writes
    if (unsettledKeys.count(SameNameKey(local)) != 0) continue;  // planned below, whatever either list says
    std::string oldLocal = old ? fileLocation(AsManifestFile(*old)) : std::string();
    if (!oldLocal.empty() && !localExists(oldLocal)) oldLocal.clear();
    if (old && old->md5 == file.md5 && !oldLocal.empty()) continue;  // kept, as the patches keep it
    PagedRebuild rebuild;
    rebuild.file = {file.path, local, file.md5, file.size};
    Pair pair;
    if (file.size > 0) pair.open[kServer].push_back({file.chunks, 0});
    if (!oldLocal.empty() && old->size > 0) {
      rebuild.localPath = oldLocal;
      pair.open[kInstalled].push_back({old->chunks, 0});
    }
    planned.rebuild.push_back(std::move(rebuild));
    chunkTrees.push_back(std::move(pair));
  }
  for (; from != before.end(); ++from) {
    const std::string local = fileLocation(AsManifestFile(*from));
    if (!local.empty()) planned.removed.push_back(local);
  }
  next.clear();
  before.clear();
  if (!unsettled.Empty() &&
      !PlanUnsettled(server, fetcher, fileLocation, unsettled, unsettledKeys, &planned, &chunkTrees, why))
    return false;

  // The chunk trees of every rebuilt file, compared together (one round of
  // requests per level for all files).
  if (!TreeDiff(server, installed, chunks::PageKind::kChunkTree, fetcher, planned).Run(chunkTrees, why)) return false;
  std::set<std::pair<std::uint32_t, std::uint64_t>> fetching;  // pack, offset
  for (std::size_t i = 0; i < chunkTrees.size(); ++i) {
    if (!PlanChunks(chunkTrees[i], &planned.rebuild[i], &planned, &fetching, why)) return false;
  }
  *plan = std::move(planned);
  return true;
}
