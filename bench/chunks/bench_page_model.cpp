// The paged manifests of a game too large for this machine's disk, from a
// seeded model of it (no data: chunk records with made-up ids), and what an
// update fetches and holds, natively:
//
//   bench_page_model build FOLDER GIB SEED [LEAF_CHUNKS LEAF_FILES FANOUT]
//     writes the pages and roots of three versions into FOLDER/chunks:
//     1.0.0.1 the game (packs of 2 GiB, 50 000 small files of 4 to 76 KiB),
//     1.0.0.2 = 1.0.0.1 + a hotfix (10 MiB across 20 files, 5 MiB of it in
//     20 regions of one pack), 1.0.0.3 = 1.0.0.1 + a content update (about
//     2 % of every pack in regions of 4 to 400 KB, 10 % of the small files
//     rewritten); prints per step the lower bound (the bytes the step really
//     brought, stored at the model's ratio), the zip patch (the changed files
//     whole at that ratio) and the flat manifest a client would fetch.
//   bench_page_model plan FOLDER INSTALLED SERVER
//     plans the update INSTALLED -> SERVER with the engine's own planning
//     code (engine/chunked/page_walk.cpp), the pages read from FOLDER as the
//     engine's range requests would fetch them (neighbours joined, a gap of
//     up to 1 KiB, at most 1 MiB a request); prints the page bytes and
//     requests, the chunk ranges (chunks::PlanRanges) and this process's
//     peak resident set.
//
// A game holding no local file: every file is "on the disk"; the plan reads
// no local byte anyway.
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "chunked/page_walk.h"
#include "chunks/chunk_id.h"
#include "chunks/pack_layout.h"
#include "chunks/page_tree.h"
#include "chunks/range_plan.h"

namespace {

constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::uint64_t kPackBytes = 2ULL << 30;
constexpr int kSmallFiles = 50'000;
constexpr double kStoredRatio = 0.55;  // zstd 15 on the bench game's half-compressible data
constexpr std::uint64_t kModelPackSize = 1ULL << 44;

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(Mix(seed)) {}
  std::uint64_t Next() { return state_ = Mix(state_); }
  std::uint64_t Between(std::uint64_t low, std::uint64_t high) { return low + Next() % (high - low + 1); }

 private:
  std::uint64_t state_;
};

chunks::ChunkId IdOf(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  chunks::ChunkId id{};
  std::uint64_t x = Mix(a * 1'000'003 + Mix(b * 7919 + Mix(c)));
  for (std::size_t i = 0; i < id.size(); i += 8) {
    x = Mix(x);
    std::memcpy(id.data() + i, &x, 8);
  }
  return id;
}

std::string Hex32(std::uint64_t a, std::uint64_t b) { return chunks::HexOf(IdOf(a, b, 99)).substr(0, 32); }

// A run of the base file's chunks replaced by new ones.
struct Edit {
  std::uint64_t firstChunk = 0;
  std::uint64_t chunks = 0;       // base chunks replaced
  std::uint64_t newBytes = 0;     // bytes of the new chunks
  std::uint64_t regionBytes = 0;  // what really changed (the lower bound's part)
};

struct ModelFile {
  std::string path;
  std::uint64_t size = 0;
  std::vector<Edit> edits;  // sorted, apart; a rewritten file: one edit over all of it
};

// The base chunk sizes of a file: drawn from its seed, the last one cut at the size.
class BaseChunks {
 public:
  BaseChunks(std::uint64_t seed, std::uint64_t fileIndex, std::uint64_t size)
      : random_(seed * 131 + fileIndex), left_(size) {}
  bool Next(std::uint32_t* size) {
    if (left_ == 0) return false;
    *size = static_cast<std::uint32_t>(std::min<std::uint64_t>(left_, random_.Between(4096, 28672)));
    left_ -= *size;
    return true;
  }

 private:
  Random random_;
  std::uint64_t left_;
};

struct StepFigures {
  std::uint64_t lowerBound = 0;  // stored bytes of what changed
  std::uint64_t zipPatch = 0;    // the changed files whole, stored
  std::uint64_t chunks = 0;      // of the new version (for the flat manifest)
};

class ModelWriter {
 public:
  ModelWriter(const std::string& folder, std::uint64_t seed, const chunks::PageShape& shape)
      : folder_(folder), seed_(seed), store_(folder, "m"), shape_(shape) {}

  // Writes one version: `files` with their edits; version number v gives
  // the new chunks their ids and their pack.
  bool Version(int v, const std::vector<ModelFile>& files, StepFigures* figures) {
    const std::string version = "1.0.0." + std::to_string(v);
    store_.BeginVersion(version);
    chunks::PagedVersionWriter writer(store_, shape_);
    std::uint64_t packOffset = chunks::kPackHeaderSize;
    if (baseStart_.empty()) {
      for (const ModelFile& file : files) {
        baseStart_.push_back(baseEnd_);
        baseEnd_ += file.size;
      }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      const ModelFile& file = files[i];
      writer.BeginFile();
      std::uint64_t offset = 0;
      auto add = [&](const chunks::ChunkId& id, std::uint32_t size, std::uint32_t pack, std::uint64_t place) {
        chunks::ChunkRef ref;
        ref.id = id;
        ref.size = size;
        ref.storedSize = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(size * kStoredRatio));
        ref.codec = chunks::ChunkCodec::kZstd;
        ref.pack = pack;
        ref.packOffset = place;
        ref.fileOffset = offset;
        offset += size;
        ++figures->chunks;
        return writer.AddChunk(ref);
      };
      BaseChunks base(seed_, i, file.size);
      std::uint32_t size = 0;
      std::uint64_t index = 0;
      // In pack 0, each file's stored chunks one after the other.
      std::uint64_t basePlace = chunks::kPackHeaderSize + baseStart_[i];
      std::size_t edit = 0;
      std::uint64_t newSize = 0;
      while (true) {
        if (edit < file.edits.size() && file.edits[edit].firstChunk == index) {
          const Edit& e = file.edits[edit];
          Random sizes(seed_ * 977 + i * 31 + static_cast<std::uint64_t>(v) * 7 + edit);
          for (std::uint64_t left = e.newBytes, n = 0; left > 0; ++n) {
            const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, sizes.Between(4096, 28672)));
            if (!add(IdOf(i, (edit << 20) + n, static_cast<std::uint64_t>(v)), piece, static_cast<std::uint32_t>(v - 1),
                     packOffset))
              return false;
            packOffset += std::max<std::uint32_t>(1, static_cast<std::uint32_t>(piece * kStoredRatio));
            left -= piece;
            newSize += piece;
          }
          figures->lowerBound += static_cast<std::uint64_t>(e.regionBytes * kStoredRatio);
          for (std::uint64_t skip = 0; skip < e.chunks && base.Next(&size); ++skip) {
            basePlace += std::max<std::uint32_t>(1, static_cast<std::uint32_t>(size * kStoredRatio));
            ++index;
          }
          ++edit;
          continue;
        }
        if (!base.Next(&size)) break;
        if (!add(IdOf(i, index, 0), size, 0, basePlace)) return false;
        basePlace += std::max<std::uint32_t>(1, static_cast<std::uint32_t>(size * kStoredRatio));
        newSize += size;
        ++index;
      }
      if (!file.edits.empty()) figures->zipPatch += static_cast<std::uint64_t>(newSize * kStoredRatio);
      const std::string md5 = file.edits.empty() ? Hex32(i, 0) : Hex32(i, static_cast<std::uint64_t>(v));
      if (!writer.EndFile({file.path, Hex32(i, 1'000'000), md5, newSize})) return false;
    }
    std::vector<chunks::PackRef> packs;
    for (int p = 1; p <= v; ++p)
      packs.push_back({chunks::PackName("m", "1.0.0." + std::to_string(p), 1), kModelPackSize});
    std::string root;
    if (!writer.Finish(version, packs, &root)) {
      std::fprintf(stderr, "cannot write: %s\n", writer.Error().c_str());
      return false;
    }
    const std::string name = folder_ + "/" + chunks::PageRootName("m", version);
    std::FILE* out = std::fopen(name.c_str(), "wb");
    const bool written = out && std::fwrite(root.data(), 1, root.size(), out) == root.size();
    if (out) std::fclose(out);
    return written;
  }
  std::uint64_t PageBytes() const { return store_.BytesStored(); }

 private:
  std::string folder_;
  std::uint64_t seed_;
  chunks::PageStore store_;
  chunks::PageShape shape_;
  std::vector<std::uint64_t> baseStart_;  // of each file's stored chunks in pack 0 (the game's sizes)
  std::uint64_t baseEnd_ = 0;
};

std::vector<ModelFile> Game(std::uint64_t gib) {
  std::vector<ModelFile> files;
  const std::uint64_t smallBytes = static_cast<std::uint64_t>(kSmallFiles) * 40 * 1024;
  const std::uint64_t packs = (gib * (1ULL << 30) - smallBytes) / kPackBytes;
  for (std::uint64_t p = 0; p < packs; ++p) files.push_back({"data/pack" + std::to_string(p) + ".pak", kPackBytes, {}});
  Random random(gib);
  for (int s = 0; s < kSmallFiles; ++s)
    files.push_back(
        {"data/s/" + std::to_string(s / 1000) + "/" + std::to_string(s) + ".dat", random.Between(4096, 77824), {}});
  return files;
}

std::uint64_t ChunksIn(std::uint64_t bytes) { return (bytes + 16383) / 16384; }

// Regions of `pack` edited: `count` of them, sizes from `random` within [low, high].
void EditPack(ModelFile* pack, std::uint64_t count, std::uint64_t low, std::uint64_t high, Random& random) {
  const std::uint64_t baseChunks = pack->size / 16384;
  const std::uint64_t stride = baseChunks / (count + 1);
  for (std::uint64_t r = 0; r < count; ++r) {
    const std::uint64_t region = random.Between(low, high);
    Edit edit;
    edit.firstChunk = (r + 1) * stride;
    edit.chunks = ChunksIn(region) + 1;  // the chunks it touches, one boundary more
    edit.newBytes = edit.chunks * 16384;
    edit.regionBytes = region;
    pack->edits.push_back(edit);
  }
}

void Rewrite(ModelFile* file, std::uint64_t newBytes) {
  file->edits.push_back({0, ChunksIn(file->size) + 8, newBytes, newBytes});
}

int Build(const std::string& folder, std::uint64_t gib, std::uint64_t seed, const chunks::PageShape& shape) {
  std::filesystem::create_directories(folder + "/chunks");
  ModelWriter writer(folder, seed, shape);
  const std::vector<ModelFile> game = Game(gib);
  std::size_t packs = 0;
  while (packs < game.size() && game[packs].size == kPackBytes) ++packs;
  StepFigures base, hotfix, content;
  if (!writer.Version(1, game, &base)) return 1;
  const std::uint64_t basePages = writer.PageBytes();
  // The hotfix: 5 MiB in 20 regions of one pack, 19 small files rewritten
  // to 5 MiB together.
  std::vector<ModelFile> step = game;
  Random random(seed * 3 + 1);
  EditPack(&step[packs / 2], 20, 256 * 1024, 256 * 1024, random);
  for (int f = 0; f < 19; ++f) Rewrite(&step[packs + random.Between(0, kSmallFiles - 1)], 5 * kMiB / 19);
  if (!writer.Version(2, step, &hotfix)) return 1;
  // The content update: about 2 % of every pack, 10 % of the small files.
  step = game;
  for (std::size_t p = 0; p < packs; ++p) EditPack(&step[p], kPackBytes / 50 / (202 * 1024), 4000, 400'000, random);
  for (std::size_t s = packs; s < step.size(); s += 10) Rewrite(&step[s], step[s].size);
  if (!writer.Version(3, step, &content)) return 1;
  std::printf(
      "model: %llu GiB, %zu packs of 2 GiB, %d small files, %llu chunks; pages of the game %.1f MiB "
      "(the flat manifest %.1f MiB)\n",
      static_cast<unsigned long long>(gib), packs, kSmallFiles, static_cast<unsigned long long>(base.chunks),
      basePages / double(kMiB), base.chunks * 40 / double(kMiB));
  const StepFigures* steps[] = {&hotfix, &content};
  const char* names[] = {"hotfix", "content"};
  for (int i = 0; i < 2; ++i) {
    std::printf("step %s: lower-bound %llu zip-patch %llu flat-manifest %llu\n", names[i],
                static_cast<unsigned long long>(steps[i]->lowerBound),
                static_cast<unsigned long long>(steps[i]->zipPatch),
                static_cast<unsigned long long>(steps[i]->chunks * 40));
  }
  return 0;
}

// Pages read from the folder, joined into requests as the engine joins them.
class FolderPages : public PageFetcher {
 public:
  explicit FolderPages(std::string folder) : folder_(std::move(folder)) {}
  ~FolderPages() override {
    for (auto& open : files_) std::fclose(open.second);
  }
  bool Fetch(const std::vector<PageAddress>& pages, std::vector<std::string>* bytes, std::string* why) override {
    std::vector<std::size_t> order;
    bytes->assign(pages.size(), std::string());
    for (const PageRequest& request : JoinPageRequests(pages, &order)) {
      ++requests_;
      requestBytes_ += request.end - request.begin;
      std::FILE*& file = files_[request.file];
      if (!file) file = std::fopen((folder_ + "/" + request.file).c_str(), "rb");
      for (std::size_t i = request.first; i < request.last; ++i) {
        const PageAddress& page = pages[order[i]];
        std::string& out = (*bytes)[order[i]];
        out.resize(page.size);
        if (!file || fseeko(file, static_cast<off_t>(page.offset), SEEK_SET) != 0 ||
            std::fread(&out[0], 1, out.size(), file) != out.size()) {
          *why = "cannot read " + request.file;
          return false;
        }
      }
    }
    return true;
  }
  std::uint64_t requests_ = 0;
  std::uint64_t requestBytes_ = 0;

 private:
  std::string folder_;
  std::map<std::string, std::FILE*> files_;
};

bool ReadRoot(const std::string& path, chunks::PageRoot* root) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::string bytes(chunks::kMaxRootBytes, '\0');
  bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
  std::fclose(file);
  std::string error;
  if (!chunks::ParsePageRoot(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), root, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

int Plan(const std::string& folder, const std::string& installedVersion, const std::string& serverVersion) {
  chunks::PageRoot installed, server;
  if (!ReadRoot(folder + "/" + chunks::PageRootName("m", installedVersion), &installed) ||
      !ReadRoot(folder + "/" + chunks::PageRootName("m", serverVersion), &server))
    return 1;
  FolderPages pages(folder);
  PagedPlan plan;
  std::string why;
  if (!PlanFromPages(
          installed, server, pages, [](const chunks::ManifestFile& file) { return file.key; },
          [](const std::string&) { return true; }, folder + "/plan.spill", &plan, &why)) {
    std::fprintf(stderr, "plan: %s\n", why.c_str());
    return 1;
  }
  std::vector<chunks::StoredSpan> spans;
  for (const FetchChunk& chunk : plan.fetch) spans.push_back(chunk.stored);
  std::uint64_t rangeBytes = 0;
  const std::vector<chunks::PackRange> ranges = chunks::PlanRanges(spans);
  for (const chunks::PackRange& range : ranges) rangeBytes += range.end - range.begin;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "plan %s -> %s: files %zu removed %zu pages %llu page-bytes %llu page-requests %llu rounds %llu "
      "pages-alone %llu ranges %zu range-bytes %llu copied %llu peak-kib %ld\n",
      installedVersion.c_str(), serverVersion.c_str(), plan.rebuild.size(), plan.removed.size(),
      static_cast<unsigned long long>(plan.pagesFetched), static_cast<unsigned long long>(pages.requestBytes_),
      static_cast<unsigned long long>(pages.requests_), static_cast<unsigned long long>(plan.pageRounds),
      static_cast<unsigned long long>(plan.pageBytes), ranges.size(), static_cast<unsigned long long>(rangeBytes),
      static_cast<unsigned long long>(plan.copiedBytes), usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "build" && (argc == 5 || argc == 8)) {
    chunks::PageShape shape;
    if (argc == 8) {
      shape.chunksPerLeaf = static_cast<std::uint32_t>(std::atoi(argv[5]));
      shape.filesPerLeaf = static_cast<std::uint32_t>(std::atoi(argv[6]));
      shape.childrenPerNode = static_cast<std::uint32_t>(std::atoi(argv[7]));
    }
    return Build(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10), shape);
  }
  if (command == "plan" && argc == 5) return Plan(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: bench_page_model build FOLDER GIB SEED [LEAF_CHUNKS LEAF_FILES FANOUT]\n"
               "       bench_page_model plan FOLDER INSTALLED SERVER\n");
  return 2;
}
