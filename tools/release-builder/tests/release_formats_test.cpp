// The release of the three-version fixture game, read back with independent
// readers: the 7-Zip program for the archives, the resource-script loader for
// "serverver.dat", and the record layouts byte for byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "tools/release-builder/checksum_list.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/release_writer.h"
#include "resscript/res_interfaces.h"

namespace {

using reltest::FileMap;

// MD5s of the fixture's paths and contents, computed with another tool.
constexpr char kKeyVoxapc[] = "f0ad77f17828f217d6cb38183df4f5b7";
constexpr char kKeyGameDll[] = "67c863e422659350c98215ec123a1035";
constexpr char kKeyExtraIco[] = "9a51ae368741d8e21f84132318cbba99";
constexpr char kKeyVoxaCfg[] = "2239aaf6c3498c1a00e0eb2fa361e31f";
constexpr char kKeyA[] = "1e4152a9ce131712677e87c433e3ada2";     // data/a.png
constexpr char kKeyNew[] = "aacc084b92c81c8c7fce6c4ccb6603a9";   // data/new.txt
constexpr char kKeyOld[] = "9b1918cf896e8a3dac1def178b15b3b5";   // data/old.txt
constexpr char kKeyKeep[] = "89429fc9f7235188fd7fca948636dc75";  // data/keep.bin
constexpr char kMd5Empty[] = "d41d8cd98f00b204e9800998ecf8427e";
constexpr char kMd5Exe2[] = "e06a0deebf883d4b89683befc4ad3b0f";
constexpr char kMd5Dll3[] = "21e08d78da0a05a1cb96b09afc606177";

// Names the writer gives the base patch and the v1→v2 step. The v2→v3 name depends on whether a
// 7-Zip program was found, so the fixture keeps that one in step3_.
constexpr char kBase[] = "tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip";
constexpr char kStep2[] = "tessaria-1.0.0.1-to-1.0.0.2-patch.zip";

// Relative path of a file stored under its key in the maindata folder. Both the archives and the
// release folder use this layout.
std::string M(const char* key) { return std::string("maindata/") + key; }

// zlib CRC-32 of the whole byte string, started from crc32's own initial value. The zip header CRC
// and the CRC32 texts of the server script are compared against this.
unsigned long Crc(const std::string& bytes) {
  return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

// A deletion-list record: the path at the start, then zero bytes up to 256. For example,
// "data/old.txt" fills 12 bytes and the other 244 are zero.
std::string Record256(const std::string& path) {
  std::string record(256, '\0');
  record.replace(0, path.size(), path);
  return record;
}

// Each test gets a fresh scratch root with the fixture release already written. Outside Windows,
// SetUp skips when no 7-Zip program is found, because extraction there needs it.
class FixtureRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    sevenZip_ = reltest::SevenZipProgram();
#ifndef _WIN32
    if (sevenZip_.empty()) GTEST_SKIP() << "the 7-Zip program (package 7zip) is not installed";
#endif
    // FixturePlan makes the v2→v3 step a 7z only when it is given a 7-Zip program. On Windows
    // without one the step stays a zip, so the expected name follows the same choice.
    step3_ = sevenZip_.empty() ? "tessaria-1.0.0.2-to-1.0.0.3-patch.zip" : "tessaria-1.0.0.2-to-1.0.0.3-patch.7z";
    // The release is written once per test. A failure stops the test and shows the writer's own
    // message.
    result_ = WriteRelease(reltest::FixturePlan(root_, sevenZip_));
    ASSERT_TRUE(result_.ok) << result_.error;
  }
  std::string Out(const std::string& name) const { return root_.Path("release/" + name); }
  // Extracts into "x-" plus the archive name under the root, so each archive gets its own folder.
  // The server test loads serverver.dat from that path. A failed extraction is recorded, but the
  // tree is still read, so the comparison shows what is missing.
  FileMap Extracted(const std::string& archive) {
    const std::string folder = root_.Path("x-" + archive);
    EXPECT_TRUE(reltest::ExtractArchive(sevenZip_, Out(archive), folder)) << archive;
    return reltest::ReadTree(folder);
  }

  reltest::ScratchFolder root_;
  std::string sevenZip_;
  std::string step3_;  // a 7z archive wherever a 7-Zip program can be run
  // Holds the writer's result, including the archives list checked by the server-script test.
  ReleaseResult result_;
};

// Top-folder files keep their names in every archive, while data/ files go under maindata by key.
// The base patch holds every v1 file.
TEST_F(FixtureRelease, ArchivesHoldTheInstalledLayoutOfEachStep) {
  EXPECT_EQ(Extracted(kBase), (FileMap{{"voxapc.exe", "exe-1"},
                                       {"game.dll", "dll-1"},
                                       {"voxa.cfg", "<Config/>"},
                                       {M(kKeyA), "abc"},
                                       {M(kKeyOld), "old"},
                                       {M(kKeyKeep), "keep"}}));
  EXPECT_EQ(Extracted(kStep2), (FileMap{{"voxapc.exe", "exe-2"},
                                        {M(kKeyNew), "new"},
                                        {"DelFiles_1.0.0.1_1.0.0.2.dat", Record256("data/old.txt")}}));
  // In v3, data/a.png is emptied and still ships as a changed entry with no bytes, not as a
  // deletion. data/keep.bin is removed and goes into the deletion list.
  EXPECT_EQ(Extracted(step3_), (FileMap{{"game.dll", "dll-3"},
                                        {"extra.ico", "icon"},
                                        {M(kKeyA), ""},
                                        {"DelFiles_1.0.0.2_1.0.0.3.dat", Record256("data/keep.bin")}}));
  // Only when the step is written as 7z: its first six bytes must be the 7z signature, which
  // proves the format and not just the extension.
  if (!sevenZip_.empty()) {
    EXPECT_EQ(reltest::ReadFile(Out(step3_)).substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));
  }
}

TEST_F(FixtureRelease, ZipEntriesAreDeflatedWithFixedTimesAndTheirCrc) {
  const std::string zip = reltest::ReadFile(Out(kStep2));
  ASSERT_GE(zip.size(), 30u);
  // First local header: signature, version 2.0, no flags, deflate, 1980-01-01 00:00.
  EXPECT_EQ(zip.substr(0, 14), std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x21\x00", 14));
  // Reads a little-endian 32-bit value. Each byte goes through unsigned char so that bytes above
  // 0x7F do not sign-extend into the higher bits.
  const auto le32 = [&zip](std::size_t at) {
    return static_cast<unsigned long>(static_cast<unsigned char>(zip[at])) |
           static_cast<unsigned long>(static_cast<unsigned char>(zip[at + 1])) << 8 |
           static_cast<unsigned long>(static_cast<unsigned char>(zip[at + 2])) << 16 |
           static_cast<unsigned long>(static_cast<unsigned char>(zip[at + 3])) << 24;
  };
  EXPECT_EQ(le32(14), Crc("new"));  // entries in path order: data/new.txt's key sorts first
  // Offset 22 of a local header is the uncompressed size: 3, the three bytes of "new".
  EXPECT_EQ(le32(22), 3u);
  // The name starts at 30, right after the fixed header. Its 41 bytes are "maindata/" (9) plus the
  // 32-character key.
  EXPECT_EQ(zip.substr(30, 41), M(kKeyNew));
  // Writing the same input again gives the same bytes.
  reltest::ScratchFolder again;
  // A second scratch root with different folder paths must give identical bytes. So neither the
  // source paths nor the moment of writing may reach the archive.
  ASSERT_TRUE(WriteRelease(reltest::FixturePlan(again, sevenZip_)).ok);
  EXPECT_EQ(reltest::ReadFile(again.Path(std::string("release/") + kStep2)), zip);
}

TEST_F(FixtureRelease, ChecksumListHasOne76ByteRecordPerFileOfTheNewestVersion) {
  const std::string list = reltest::ReadFile(Out("md5filesdata.dat"));
  // Six v3 files at 76 bytes each. A record is the key (32 bytes), a zero, the MD5 (32), a zero,
  // seven zeros, a flag of 1 and two zeros: 32+1+32+1+7+1+2 = 76.
  ASSERT_EQ(list.size(), 6u * 76u);
  std::map<std::string, std::string> md5ByKey;
  for (std::size_t at = 0; at < list.size(); at += 76) {
    const std::string record = list.substr(at, 76);
    EXPECT_EQ(record[32], '\0');
    EXPECT_EQ(record[65], '\0');
    EXPECT_EQ(record.substr(66, 7), std::string(7, '\0'));
    EXPECT_EQ(record[73], '\1') << "every file takes part";
    EXPECT_EQ(record.substr(74, 2), std::string(2, '\0'));
    // The map is keyed by the first 32 bytes and collapses duplicates. The size check that follows
    // therefore also proves that the six keys are distinct.
    md5ByKey[record.substr(0, 32)] = record.substr(33, 32);
  }
  EXPECT_EQ(md5ByKey.size(), 6u);
  EXPECT_EQ(md5ByKey[kKeyVoxapc], kMd5Exe2);
  EXPECT_EQ(md5ByKey[kKeyGameDll], kMd5Dll3);
  EXPECT_EQ(md5ByKey[kKeyA], kMd5Empty);
  // For these files only their presence is checked, since their MD5s are not among the constants.
  for (const char* key : {kKeyExtraIco, kKeyVoxaCfg, kKeyNew}) EXPECT_EQ(md5ByKey.count(key), 1u) << key;
  EXPECT_EQ(md5ByKey.count(kKeyKeep), 0u) << "removed in v3";
  // The single files for the resource update: every file of v3 under its key.
  const FileMap v3 = reltest::GameVersion(3);
  EXPECT_EQ(reltest::ReadFile(Out(M(kKeyVoxapc))), v3.at("voxapc.exe"));
  EXPECT_EQ(reltest::ReadFile(Out(M(kKeyExtraIco))), v3.at("extra.ico"));
  EXPECT_EQ(reltest::ReadFile(Out(M(kKeyNew))), v3.at("data/new.txt"));
  // maindata holds exactly the six v3 files, so no removed or older file is left in the release
  // folder.
  EXPECT_EQ(reltest::ReadTree(Out("maindata")).size(), 6u);
}

TEST_F(FixtureRelease, ServerVersionScriptIsEncipheredAndListsEveryStep) {
  const FileMap server = Extracted("serverBQ.zip");
  ASSERT_EQ(server.size(), 1u);
  const std::string script = server.at("serverver.dat");
  // The plain key name must not appear in the extracted bytes. Only the loader below turns the
  // script back into readable values.
  EXPECT_EQ(script.find("CurVer"), std::string::npos) << "stored enciphered";

  // Release is used as the deleter, so the manager and the script are released even when an ASSERT
  // returns early. The script guard is declared later, so it is destroyed before the manager.
  std::unique_ptr<IResMgr, int (*)(IResMgr*)> mgr(libCreateResMgr(), [](IResMgr* m) { return m->Release(); });
  IResScript* loaded = mgr->LoadScriptFile(root_.Path("x-serverBQ.zip/serverver.dat").c_str(), 0, 1);
  ASSERT_NE(loaded, nullptr);
  std::unique_ptr<IResScript, int (*)(IResScript*)> guard(loaded, [](IResScript* s) { return s->Release(); });
  IResObject* root = loaded->GetRoot();
  EXPECT_STREQ(root->GetString("CurVer"), "1.0.0.3");
  EXPECT_STREQ(root->GetString("FIRST_PATCH_BQ"), kBase);
  // The script holds each CRC as the decimal text of the unsigned value, which std::to_string
  // reproduces.
  EXPECT_EQ(root->GetString("FIRST_PATCH_BQ_CRC32"), std::to_string(Crc(reltest::ReadFile(Out(kBase)))));
  EXPECT_STREQ(root->GetString("FIRST_PATCH_BQ_VER"), "1.0.0.1");

  IResObject* update = root->FindChild("Update");
  ASSERT_NE(update, nullptr);
  // One FILE child per step after the base patch: v1→v2, then v2→v3, in that order.
  ASSERT_EQ(update->GetChildCount(), 2);
  const std::string steps[] = {kStep2, step3_};
  for (int i = 0; i < 2; ++i) {
    IResObject* file = update->GetChild(i);
    EXPECT_STREQ(file->GetName(), "FILE");
    EXPECT_EQ(file->GetString("SRC"), steps[i]);
    EXPECT_EQ(file->GetString("CRC32"), std::to_string(Crc(reltest::ReadFile(Out(steps[i])))));
  }
  IResObject* programs = root->FindChild("gameprog");
  ASSERT_NE(programs, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < programs->GetChildCount(); ++i) names.push_back(programs->GetChild(i)->GetString("NAME"));
  // Only v3's top-folder files are listed, in name order. data/ files do not appear among the
  // program files.
  EXPECT_EQ(names, (std::vector<std::string>{"extra.ico", "game.dll", "voxa.cfg", "voxapc.exe"}));
  EXPECT_EQ(result_.archives.size(), 4u);
}

#ifndef _WIN32
// The blocks and dictionaries of a 7z archive as the 7-Zip program lists
// them: bytes per block (files by their "Block = " line) and the largest
// dictionary of any entry's method ("LZMA2:24" is 2^24 bytes, "LZMA2:24m"
// 24 MiB).
struct SevenZipLayout {
  // Uncompressed bytes summed per block number, taken from the Size of each entry in that block.
  std::map<int, uint64_t> blockBytes;
  std::map<int, int> blockFiles;
  uint64_t largestDictionary = 0;
  // Counts Method lines. Zero means no listing was read, which the test treats as a failure.
  int methods = 0;
};

// A number followed by k, m or g counts KiB, MiB or GiB. A bare number is a power of two, so
// "LZMA2:24" gives 1 << 24 = 16777216 and "LZMA2:24m" gives 24 << 20. No colon gives 0. A part
// after the colon that does not start with digits makes stoull throw.
uint64_t DictionaryBytes(const std::string& method) {
  const size_t colon = method.find(':');
  if (colon == std::string::npos) return 0;
  size_t end = 0;
  const uint64_t number = std::stoull(method.substr(colon + 1), &end);
  // The unit is the character right after the digits, or a blank when the digits end the string.
  const char unit = colon + 1 + end < method.size() ? method[colon + 1 + end] : ' ';
  if (unit == 'k') return number << 10;
  if (unit == 'm') return number << 20;
  if (unit == 'g') return number << 30;
  return uint64_t{1} << number;
}

// Runs "l -slt" through the shell and folds the technical listing into a layout. Single quotes
// keep paths with blanks as one argument. If popen fails, the layout stays empty and the methods
// check fails.
SevenZipLayout ListSevenZip(const std::string& sevenZip, const std::string& archive) {
  SevenZipLayout layout;
  const std::string command = "'" + sevenZip + "' l -slt '" + archive + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return layout;
  std::string listing;
  char chunk[4096];
  // Reads all of the output before pclose runs, so the program is never left blocked on a full
  // pipe.
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) listing.append(chunk, got);
  // Each entry lists "Path = ", then "Size = " and "Block = ".
  std::istringstream lines(listing);
  // Reset at each Path line, so an entry without a Size line does not inherit the previous entry's
  // size.
  uint64_t size = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Path = ", 0) == 0) size = 0;
    if (line.rfind("Size = ", 0) == 0 && line.size() > 7) size = std::stoull(line.substr(7));
    if (line.rfind("Block = ", 0) == 0 && line.size() > 8) {  // none for folders
      const int block = std::stoi(line.substr(8));
      layout.blockBytes[block] += size;
      ++layout.blockFiles[block];
    }
    // Every entry's Method counts, and only the largest dictionary among them is kept.
    if (line.rfind("Method = ", 0) == 0 && line.size() > 9) {
      ++layout.methods;
      layout.largestDictionary = std::max(layout.largestDictionary, DictionaryBytes(line.substr(9)));
    }
  }
  return layout;
}

// The engine decodes two blocks at once, each with its own dictionary, and
// holds up to 16 MiB of the second one: the builder's 7z patches keep both
// within 16 MiB however large the step is (three 10 MiB files: 7-Zip's
// defaults would write one 30 MiB block with a 32 MiB dictionary).
TEST(SevenZipPatch, DictionaryAndSolidBlocksStayWithin16MiB) {
  const std::string sevenZip = reltest::SevenZipProgram();
  if (sevenZip.empty()) GTEST_SKIP() << "the 7-Zip program (package 7zip) is not installed";
  reltest::ScratchFolder root;
  ReleasePlan plan = reltest::FixturePlan(root, sevenZip);
  // 10 << 20 = 10485760 bytes of one repeated byte.
  const std::string big(10 << 20, 'z');
  // Written into v3 before WriteRelease, so the v2→v3 step gains three new 10 MiB files.
  for (int i = 1; i <= 3; ++i) reltest::WriteFile(root.Path("v3/data/big" + std::to_string(i) + ".bin"), big);
  const ReleaseResult result = WriteRelease(plan);
  ASSERT_TRUE(result.ok) << result.error;

  const SevenZipLayout layout = ListSevenZip(sevenZip, root.Path("release/tessaria-1.0.0.2-to-1.0.0.3-patch.7z"));
  ASSERT_GT(layout.methods, 0);
  EXPECT_GT(layout.largestDictionary, 0u);
  // 16 << 20 = 16777216 bytes, the limit described above.
  EXPECT_LE(layout.largestDictionary, uint64_t{16} << 20);
  // 30 MiB of new files cannot fit in fewer than three blocks of at most 16 MiB, since each block
  // can hold only one 10 MiB file.
  EXPECT_GE(layout.blockBytes.size(), 3u);
  for (const auto& block : layout.blockBytes) {
    // A block over the limit can only be one file larger than it.
    if (layout.blockFiles.at(block.first) > 1) {
      EXPECT_LE(block.second, uint64_t{16} << 20) << "block " << block.first;
    }
  }
}
#endif

}  // namespace
