// --chunked: the manifests and packs of the fixture game (plus a pack file
// that changes by an insertion), read back with the manifest reader and
// rebuilt file by file from the packs' bytes alone; and the version script
// naming each manifest with its SHA-256, under the release's signature.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "chunks/chunk_codec.h"
#include "chunks/chunk_id.h"
#include "chunks/manifest_format.h"
#include "chunks/page_format.h"
#include "codecs/ascii_case.h"
#include "codecs/md5.h"
#include "tools/release-builder/release_cli.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "release/release_signature.h"
#include "tools/release-builder/release_signing.h"
#include "tools/release-builder/release_writer.h"
#include "resscript/res_interfaces.h"

namespace {

using reltest::FileMap;

// Draws each byte from an mt19937 seeded with `seed` and keeps its low 8 bits, so the same size
// and seed always give the same bytes; the versions' packs share their content this way.
std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The fixture game with a 1.5 MiB pack: 1.0.0.2 inserts 100 bytes into it,
// 1.0.0.3 keeps it.
FileMap Version(int n) {
  FileMap files = reltest::GameVersion(n);
  std::string pack = Noise(1536 * 1024, 7);
  // Versions 2 and 3 get the same 100 bytes (seed 8) at offset 700,000, so their pack is
  // identical: 1,572,964 bytes against 1,572,864 in version 1.
  if (n >= 2) pack.insert(700'000, Noise(100, 8));
  files["data/world.pak"] = pack;
  return files;
}

// SetUp writes the three game folders v1 to v3 and a plan over them; a test may change plan_, then
// calls Write, and reads the release back through Rebuild, RebuildFromPages and Out.
class ChunkedRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    plan_ = reltest::FixturePlan(root_, std::string());
    for (int n = 1; n <= 3; ++n) reltest::MakeGame(root_.Path("v" + std::to_string(n)), Version(n));
    // Set after FixturePlan returns, so the fixture's plan is otherwise kept;
    // WithoutTheOptionNothingChunkedIsWritten clears it again before calling Write.
    plan_.chunked = true;
  }
  void Write() {
    // result_ is what the tests read for manifests, page roots, packs and archives, so any change
    // to plan_ has to come before this call.
    result_ = WriteRelease(plan_);
    ASSERT_TRUE(result_.ok) << result_.error;
  }
  // Out("") names the release folder itself, which the command-line test passes as --out.
  std::string Out(const std::string& name) const { return root_.Path("release/" + name); }

  // Every file of the manifest rebuilt from the packs' bytes; checks the
  // records against the file's own MD5 and key on the way.
  FileMap Rebuild(const std::string& manifestName, std::string* version) {
    // ReadHeader has to come first; then NextFile and NextChunk walk files and their chunks in
    // stored order, and Finish ends the read.
    const std::string bytes = reltest::ReadFile(Out(manifestName));
    // The compact form: about 40 bytes per chunk record instead of 64.
    EXPECT_EQ(bytes.compare(0, 8, chunks::kCompactManifestMagic), 0) << manifestName;
    chunks::MemorySource source(bytes.data(), bytes.size());
    chunks::ManifestReader reader(source);
    chunks::ManifestHeader header;
    EXPECT_TRUE(reader.ReadHeader(&header)) << reader.Error();
    *version = header.version;
    std::vector<std::string> packs;
    for (const chunks::PackRef& pack : header.packs) {
      packs.push_back(reltest::ReadFile(Out(pack.name)));
      EXPECT_EQ(packs.back().size(), pack.size) << pack.name;
    }
    FileMap files;
    chunks::ManifestFile file;
    chunks::ChunkDecoder decoder;
    while (reader.NextFile(&file)) {
      std::string& content = files[file.path];
      chunks::ChunkRef chunk;
      while (reader.NextChunk(&chunk)) {
        std::vector<unsigned char> out;
        std::string error;
        // chunk.pack indexes the packs in the header's order, as they were read above; at() throws
        // if an index is beyond them.
        const auto* stored = reinterpret_cast<const unsigned char*>(packs.at(chunk.pack).data()) + chunk.packOffset;
        EXPECT_TRUE(decoder.Decode(chunk.codec, stored, chunk.storedSize, chunk.size, &out, &error)) << error;
        // The id is taken from the decoded bytes, not the stored ones, so a chunk that decodes to
        // other content fails here.
        EXPECT_EQ(chunks::ChunkIdOf(out.data(), out.size()), chunk.id);
        // Chunks are appended in the order the manifest lists them, so a file's content is their
        // concatenation.
        content.append(out.begin(), out.end());
      }
      EXPECT_EQ(file.size, content.size()) << file.path;
      EXPECT_EQ(file.md5, Md5Hex(content)) << file.path;
      // A top-folder file's key is the MD5 of its ASCII-lowercased path, any other the MD5 of the
      // path as is: "Game.exe" is keyed by "game.exe", "data/world.pak" keeps its case.
      const bool top = file.path.find('/') == std::string::npos;
      EXPECT_EQ(file.key, Md5Hex(top ? AsciiLower(file.path) : file.path)) << file.path;
    }
    EXPECT_TRUE(reader.Finish()) << reader.Error();
    return files;
  }

  // The paged form: every page below the root read from its pages file and
  // checked against its hash, every file rebuilt from the packs.
  FileMap RebuildFromPages(const std::string& rootName, std::string* version) {
    const std::string bytes = reltest::ReadFile(Out(rootName));
    chunks::PageRoot root;
    std::string error;
    EXPECT_TRUE(
        chunks::ParsePageRoot(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &root, &error))
        << error;
    *version = root.version;
    FileMap files;
    // A release with no files has no file tree to walk.
    if (root.fileCount == 0) return files;
    std::vector<chunks::PagedFile> listed;
    Walk(root, root.top, chunks::PageKind::kFileTree,
         [&](const chunks::Page& page) { listed.insert(listed.end(), page.files.begin(), page.files.end()); });
    EXPECT_EQ(listed.size(), root.fileCount);
    chunks::ChunkDecoder decoder;
    for (const chunks::PagedFile& file : listed) {
      std::string& content = files[file.path];
      // operator[] above has already entered the file with empty content; a zero-size file has no
      // chunk tree, so nothing is walked for it.
      if (file.size == 0) continue;
      Walk(root, file.chunks, chunks::PageKind::kChunkTree, [&](const chunks::Page& page) {
        for (const chunks::ChunkRef& chunk : page.chunks) {
          // The pack file is read again for each chunk; the pack's index comes from root.packs.
          const std::string pack = reltest::ReadFile(Out(root.packs.at(chunk.pack).name));
          std::vector<unsigned char> out;
          const auto* stored = reinterpret_cast<const unsigned char*>(pack.data()) + chunk.packOffset;
          EXPECT_TRUE(decoder.Decode(chunk.codec, stored, chunk.storedSize, chunk.size, &out, &error)) << error;
          content.append(out.begin(), out.end());
        }
      });
      EXPECT_EQ(file.md5, Md5Hex(content)) << file.path;
    }
    return files;
  }

  // Depth first: each page's bytes are cut from its pages file at ref.offset and ref.size, checked
  // against ref.hash before parsing, and children are walked in order, so level-0 pages reach
  // `leaf` in file and chunk order. An ASSERT failure returns from this call only.
  void Walk(const chunks::PageRoot& root, const chunks::PageRef& ref, chunks::PageKind kind,
            const std::function<void(const chunks::Page&)>& leaf) {
    const std::string file = reltest::ReadFile(Out(root.pagesFiles.at(ref.file).name));
    const std::string bytes = file.substr(ref.offset, ref.size);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ASSERT_EQ(chunks::ChunkIdOf(data, bytes.size()), ref.hash);
    chunks::Page page;
    std::string error;
    ASSERT_TRUE(chunks::ParsePage(data, bytes.size(), ref, kind, root, &page, &error)) << error;
    // Only level-0 pages carry files or chunks; higher pages only point to children.
    if (page.level == 0) leaf(page);
    for (const chunks::PageRef& child : page.children) Walk(root, child, kind, leaf);
  }

  reltest::ScratchFolder root_;
  ReleasePlan plan_;
  ReleaseResult result_;
};

TEST_F(ChunkedRelease, EveryVersionRebuildsFromThePacks) {
  Write();
  ASSERT_EQ(result_.chunked.manifests.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    // Manifests are in version order: index n-1 holds version n.
    const ChunkedManifest& manifest = result_.chunked.manifests[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(manifest.version, reltest::VersionText(n));
    std::string version;
    EXPECT_EQ(Rebuild(manifest.name, &version), Version(n)) << manifest.name;
    EXPECT_EQ(version, reltest::VersionText(n));
  }
  // The paged form holds the same files; each version's pages file holds
  // only the pages it brought (1.0.0.3 changes small files only).
  ASSERT_EQ(result_.chunked.pageRoots.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    std::string version;
    EXPECT_EQ(RebuildFromPages(result_.chunked.pageRoots[static_cast<std::size_t>(n - 1)].name, &version), Version(n));
    EXPECT_EQ(version, reltest::VersionText(n));
  }
  const auto pagesSize = [this](int n) {
    return reltest::ReadFile(Out("chunks/tessaria-" + std::string(reltest::VersionText(n)) + ".pages")).size();
  };
  // Version 3 changes only small files, so its pages file is smaller than version 1's, which holds
  // every page.
  EXPECT_LT(pagesSize(3), pagesSize(1));
  // Stored once: 1.0.0.2 brings the chunks around its insertion and its small
  // files, 1.0.0.3 only its small files; the pack is not stored again.
  ASSERT_EQ(result_.chunked.packs.size(), 3u);
  // The first pack holds the whole 1,572,864-byte pack plus the fixture's other files, so it
  // exceeds 1.5 MiB.
  EXPECT_GT(result_.chunked.packs[0].size, 1536u * 1024);
  // Version 2 stores only the chunks around its 100-byte insertion and its small files, well below
  // the pack's size.
  EXPECT_LT(result_.chunked.packs[1].size, 600u * 1024);
  EXPECT_LT(result_.chunked.packs[2].size, 1024u);
  // The patches are still written for engines that do not read manifests.
  EXPECT_EQ(result_.archives.size(), 4u);
}

TEST_F(ChunkedRelease, TheSignedScriptNamesEachManifestWithItsSha256) {
  std::string publicKey, error;
  ASSERT_TRUE(WriteKeyPair(root_.Path("key.pem"), root_.Path("key.pub"), &publicKey, &error)) << error;
  // Set before Write so the release is signed with the key written just above.
  plan_.signKey = root_.Path("key.pem");
  Write();
  const std::string folder = root_.Path("x-server");
  ASSERT_TRUE(reltest::ExtractArchive(reltest::SevenZipProgram(), Out("serverBQ.zip"), folder));
  const FileMap server = reltest::ReadTree(folder);
  // The signature is checked over serverver.dat as extracted from serverBQ.zip, with the public
  // key WriteKeyPair returned.
  EXPECT_TRUE(release_signature::Verify(publicKey, server.at("serverver.dat"), server.at("serverver.sig")));

  // Each deleter calls Release, so the objects are released even when an ASSERT returns early;
  // guard is declared after mgr, so the script is released before the manager.
  std::unique_ptr<IResMgr, int (*)(IResMgr*)> mgr(libCreateResMgr(), [](IResMgr* m) { return m->Release(); });
  IResScript* loaded = mgr->LoadScriptFile((folder + "/serverver.dat").c_str(), 0, 1);
  ASSERT_NE(loaded, nullptr);
  std::unique_ptr<IResScript, int (*)(IResScript*)> guard(loaded, [](IResScript* s) { return s->Release(); });
  // The flat manifests and the roots of the paged ones, each with its SHA-256.
  for (const char* child : {"Chunks", "ChunkPages"}) {
    SCOPED_TRACE(child);
    IResObject* manifests = loaded->GetRoot()->FindChild(child);
    ASSERT_NE(manifests, nullptr);
    ASSERT_EQ(manifests->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
      IResObject* file = manifests->GetChild(i);
      EXPECT_STREQ(file->GetName(), "FILE");
      EXPECT_STREQ(file->GetString("VER"), reltest::VersionText(i + 1));
      const std::string bytes = reltest::ReadFile(Out(file->GetString("SRC")));
      std::string digest;
      // The digest is compared as the string Sha256OfFile gives, and SIZE as the decimal length of
      // the bytes read from SRC.
      ASSERT_TRUE(Sha256OfFile(Out(file->GetString("SRC")), &digest));
      EXPECT_STREQ(file->GetString("SHA256"), digest.c_str());
      EXPECT_EQ(file->GetString("SIZE"), std::to_string(bytes.size()));
    }
  }
}

TEST_F(ChunkedRelease, WithoutTheOptionNothingChunkedIsWritten) {
  // With the option off, neither the chunks folder nor a Chunks child in the version script may
  // appear.
  plan_.chunked = false;
  Write();
  EXPECT_FALSE(reltest::Exists(Out("chunks")));
  const std::string folder = root_.Path("x-server");
  ASSERT_TRUE(reltest::ExtractArchive(reltest::SevenZipProgram(), Out("serverBQ.zip"), folder));
  std::unique_ptr<IResMgr, int (*)(IResMgr*)> mgr(libCreateResMgr(), [](IResMgr* m) { return m->Release(); });
  IResScript* loaded = mgr->LoadScriptFile((folder + "/serverver.dat").c_str(), 0, 1);
  ASSERT_NE(loaded, nullptr);
  std::unique_ptr<IResScript, int (*)(IResScript*)> guard(loaded, [](IResScript* s) { return s->Release(); });
  EXPECT_EQ(loaded->GetRoot()->FindChild("Chunks"), nullptr);
}

TEST_F(ChunkedRelease, TheCommandLineOptionWritesAndReportsTheChunks) {
  std::ostringstream out, err;
  // Two --game pairs, each a version then its folder; a failure prints what the builder wrote to
  // err.
  ASSERT_EQ(RunReleaseBuilder({"--out", Out(""), "--chunked", "--game", "1.0.0.1", root_.Path("v1"), "--game",
                               "1.0.0.2", root_.Path("v2")},
                              out, err),
            kReleaseWritten)
      << err.str();
  EXPECT_TRUE(reltest::Exists(Out("chunks/tessaria-1.0.0.2.manifest")));
  // Two versions give two manifests and two packs, the first pack holding version 1 and the second
  // what version 2 brings.
  EXPECT_NE(out.str().find("chunks/: 2 manifests, 2 packs"), std::string::npos) << out.str();
}

}  // namespace
