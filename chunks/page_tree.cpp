/*
 * Builds the paged manifest while a release is chunked. PagedVersionWriter feeds each file's chunk
 * records, then the key-sorted file list, into TreeBuilders, which cut leaf and node pages by
 * CutsAfter and hand each closed page to PageStore. PageStore names a page by its hash and returns
 * the earlier place of a page already stored; otherwise it appends the page to the current
 * version's pages file. The order is: the store's BeginVersion, then for each file BeginFile,
 * AddChunk and EndFile, then Finish, which ends the store's version and yields the root's bytes.
 */
#include "chunks/page_tree.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "chunks/byte_codec.h"
#include "chunks/chunk_id.h"
#include "chunks/pack_layout.h"
#include "chunks/path_file.h"

namespace chunks {

// The four bytes are read as a little-endian number. With target 32, an entry cuts when that
// number is a multiple of 32, about 1 entry in 32. A target of 0 or 1 cuts after every entry.
bool CutsAfter(const unsigned char* hash32, std::uint32_t target) {
  // The hash's last four bytes: the first eight name a chunk in the client's
  // set of chunks at hand (range_plan.h), these are spread as evenly.
  return target <= 1 || GetLE(hash32 + 28, 4) % target == 0;
}

std::size_t PageStore::HashOf::operator()(const PageHash& hash) const {
  std::size_t value;
  std::memcpy(&value, hash.data(), sizeof value);
  return value;
}

PageStore::PageStore(std::filesystem::path releaseFolder, std::string product)
    : folder_(std::move(releaseFolder)), product_(std::move(product)) {}

bool PageStore::Fail(const std::string& message) {
  if (error_.empty()) error_ = message;
  return false;
}

void PageStore::BeginVersion(const std::string& version) { version_ = version; }

bool PageStore::Put(PageKind kind, std::uint8_t level, std::size_t count, const std::string& body, std::uint64_t weight,
                    PageRef* ref) {
  const std::string bytes = PageBytes(kind, level, count, body);
  if (bytes.size() > kMaxPageBytes) return Fail("a page grew past its limit");
  const ChunkId hash = ChunkIdOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::memcpy(ref->hash.data(), hash.data(), hash.size());
  ref->level = level;
  ref->weight = weight;
  ref->size = static_cast<std::uint32_t>(bytes.size());
  // A page with equal bytes already stored, in this version or an earlier one, is not written
  // again: the reference takes its earlier file and offset.
  const auto found = index_.find(ref->hash);
  if (found != index_.end()) {
    ref->file = found->second.file;
    ref->offset = found->second.offset;
    return true;
  }
  if (version_.empty()) return Fail("a page stored outside a version");
  // The pages file is opened at the version's first new page, so a version that adds no page gets
  // no file and no entry in the table.
  if (!file_) {
    const std::string name = PagesName(product_, version_);
    const std::filesystem::path path = folder_ / std::filesystem::u8path(name);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    file_ = StdioFile(OpenPathFile(path, "wb"));
    if (!file_ || std::fwrite(kPagesMagic, 1, kPagesHeaderSize, file_.get()) != kPagesHeaderSize)
      return Fail("cannot write \"" + name + "\"");
    files_.push_back({name, kPagesHeaderSize});
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
    return Fail("cannot write \"" + files_.back().name + "\" (is the disk full?)");
  // The open file is always the table's last entry. The page's offset is that file's size so far,
  // which starts at 8, after the magic.
  ref->file = static_cast<std::uint32_t>(files_.size() - 1);
  ref->offset = files_.back().size;
  files_.back().size += bytes.size();
  index_[ref->hash] = {ref->file, ref->size, ref->offset};
  ++pagesStored_;
  bytesStored_ += bytes.size();
  return true;
}

bool PageStore::EndVersion() {
  // Resetting file_ makes the next version's first new page open a new file. The result reports
  // any error since the store was made.
  if (file_ && !file_.CloseChecked()) return Fail("cannot write \"" + files_.back().name + "\" (is the disk full?)");
  file_ = StdioFile();
  return error_.empty();
}

TreeBuilder::TreeBuilder(PageStore& store, PageKind kind, std::uint32_t leafTarget, std::uint32_t nodeTarget)
    : store_(store), kind_(kind), leafTarget_(leafTarget), nodeTarget_(nodeTarget), levels_(1) {}

bool TreeBuilder::AddLeaf(const std::string& entry, std::uint64_t weight, const unsigned char* cutHash) {
  Level& leaf = levels_[0];
  leaf.body += entry;
  ++leaf.count;
  ++leaf.added;
  leaf.weight += weight;
  // Close(0) stores the leaf and passes its reference to level 1, which may close in turn and
  // cascade upward.
  if (CutsAfter(cutHash, leafTarget_) || leaf.body.size() >= kPageCutBytes || leaf.count >= kMaxPageEntries)
    return Close(0);
  return true;
}

bool TreeBuilder::Close(std::size_t level) {
  Level& closing = levels_[level];
  PageRef ref;
  if (!store_.Put(kind_, static_cast<std::uint8_t>(level), closing.count, closing.body, closing.weight, &ref))
    return false;
  // added and last are kept, so Finish can spot a level that only ever held one reference.
  closing.body.clear();
  closing.count = 0;
  closing.weight = 0;
  return AddRef(level + 1, ref);
}

bool TreeBuilder::AddRef(std::size_t level, const PageRef& ref) {
  if (level > kMaxPageLevel) return false;
  if (levels_.size() <= level) levels_.resize(level + 1);
  Level& node = levels_[level];
  AppendPageRef(ref, &node.body);
  ++node.count;
  ++node.added;
  node.weight += ref.weight;
  node.last = ref;
  if (CutsAfter(ref.hash.data(), nodeTarget_) || node.body.size() >= kPageCutBytes || node.count >= kMaxPageEntries)
    return Close(level);
  return true;
}

bool TreeBuilder::Finish(PageRef* top) {
  if (levels_[0].count > 0 && !Close(0)) return false;
  for (std::size_t level = 1; level < levels_.size(); ++level) {
    const bool highest = level + 1 == levels_.size();
    if (highest && levels_[level].added == 1) {
      // One page below: it is the top.
      *top = levels_[level].last;
      return true;
    }
    // Closing a level can add a level above it, which the loop then visits because it reads
    // levels_.size() on each turn. Example: the leaves closed as three pages and level 1 was never
    // cut. Level 1 is highest with added 3, so it is closed into one page. That adds level 2 with
    // added 1, and the next turn returns its reference as the top.
    if (levels_[level].count > 0 && !Close(level)) return false;
  }
  return false;  // nothing was added
}

bool PagedVersionWriter::Fail(const std::string& message) {
  if (error_.empty()) error_ = store_.Error().empty() ? message : store_.Error();
  return false;
}

void PagedVersionWriter::BeginFile() {
  chunkTree_ =
      std::make_unique<TreeBuilder>(store_, PageKind::kChunkTree, shape_.chunksPerLeaf, shape_.childrenPerNode);
}

bool PagedVersionWriter::AddChunk(const ChunkRef& chunk) {
  if (!chunkTree_) return Fail("a chunk outside a file");
  // Each page's records start afresh: the first one gives its place.
  if (chunkTree_->LeafEmpty()) records_ = CompactChunkWriter();
  entry_.clear();
  records_.Append(chunk, &entry_);
  // The chunk's weight is its size, so the top of a chunk tree weighs the file's size.
  return chunkTree_->AddLeaf(entry_, chunk.size, chunk.id.data()) || Fail("cannot store a page");
}

bool PagedVersionWriter::EndFile(const ManifestFile& file) {
  PagedFile paged{file.path, file.key, file.md5, file.size, PageRef()};
  // An empty file has no chunk tree, and its reference stays zeroed, so weight 0 matches size 0. A
  // file above size 0 with no chunks fails in Finish.
  if (file.size > 0 && (!chunkTree_ || !chunkTree_->Finish(&paged.chunks))) return Fail("cannot store a page");
  if (paged.chunks.weight != file.size) return Fail("the chunks of \"" + file.path + "\" do not cover it");
  // Once the tree is reset, AddChunk fails until the next BeginFile.
  chunkTree_.reset();
  files_.push_back(std::move(paged));
  return true;
}

bool PagedVersionWriter::Finish(const std::string& version, const std::vector<PackRef>& packs, std::string* rootBytes) {
  // The file-tree leaves must list files sorted by key.
  std::sort(files_.begin(), files_.end(), [](const PagedFile& a, const PagedFile& b) { return a.key < b.key; });
  PageRoot root;
  root.version = version;
  root.packs = packs;
  root.fileCount = files_.size();
  if (!files_.empty()) {
    TreeBuilder fileTree(store_, PageKind::kFileTree, shape_.filesPerLeaf, shape_.childrenPerNode);
    for (const PagedFile& file : files_) {
      entry_.clear();
      AppendPagedFile(file, &entry_);
      // The key is the MD5 of the path: its bytes decide the cut.
      unsigned char cut[32] = {};
      // Each hex pair of the key's first 32 characters becomes a byte in the buffer's second half,
      // so CutsAfter reads the key's last four bytes. The key must hold 32 hex digits.
      for (std::size_t i = 0; i < 16; ++i)
        cut[16 + i] = static_cast<unsigned char>(std::stoi(file.key.substr(2 * i, 2), nullptr, 16));
      // Each file weighs 1, so the top's weight is the file count.
      if (!fileTree.AddLeaf(entry_, 1, cut)) return Fail("cannot store a page");
    }
    if (!fileTree.Finish(&root.top)) return Fail("cannot store a page");
  }
  // The file-tree pages go into this version's pages file, so the version is ended only after
  // them, and the table then includes that file.
  if (!store_.EndVersion()) return Fail("cannot write the pages");
  root.pagesFiles = store_.Files();
  rootBytes->clear();
  AppendPageRoot(root, rootBytes);
  files_.clear();
  return true;
}

}  // namespace chunks
