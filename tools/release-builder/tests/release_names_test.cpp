// Game file names beyond ASCII: zip entries carry the players' code-page
// bytes plus the exact name, the lists carry the code-page bytes, and a name
// the code page cannot spell is refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tools/release-builder/checksum_list.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tools/release-builder/release_plan.h"
#include "tools/release-builder/release_writer.h"

namespace {

namespace fs = std::filesystem;

// Each pair gives the UTF-8 name a build folder holds and the code-page bytes the release must
// list for it.
const char kNoteUtf8[] = u8"说明.txt";
const char kNoteGbk[] = "\xcb\xb5\xc3\xf7.txt";
const char kMapUtf8[] = u8"数据/地图.map";
const char kMapGbk[] = "\xca\xfd\xbe\xdd/\xb5\xd8\xcd\xbc.map";
// This file exists only in v2, while kMapUtf8 exists only in v1. The step therefore has one added
// and one removed non-ASCII path under the same folder.
const char kNewMapUtf8[] = u8"数据/新.map";

// Files under UTF-8 names, on every system the test runs on.
void MakeGameUtf8(const std::string& folder, const std::map<std::string, std::string>& files) {
  for (const auto& [name, content] : files) {
    // u8path reads the name as UTF-8 even where the system's narrow encoding is a code page.
    const fs::path path = fs::path(folder) / fs::u8path(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
}

// Little-endian reads. Bytes go through unsigned char so values above 0x7F stay positive.
unsigned Read16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t Read32(const std::string& b, size_t at) {
  return Read16(b, at) | (static_cast<uint32_t>(Read16(b, at + 2)) << 16);
}

struct CentralEntry {
  unsigned madeBy = 0;
  unsigned flags = 0;
  std::string extra;
};

// The central directory of a zip without comment or zip64: name -> entry.
std::map<std::string, CentralEntry> CentralDirectory(const std::string& zip) {
  std::map<std::string, CentralEntry> entries;
  if (zip.size() < 22) return entries;
  // Without a comment, the end-of-central-directory record is the last 22 bytes. Offset 16 of that
  // record holds where the directory starts, and offset 10 the total entry count.
  const size_t end = zip.size() - 22;
  size_t at = Read32(zip, end + 16);
  // Stops when a 46-byte fixed header would not fit. substr cuts a truncated name or extra field
  // short to what remains.
  for (unsigned i = 0, n = Read16(zip, end + 10); i < n && at + 46 <= zip.size(); ++i) {
    CentralEntry entry;
    // Within a central header: offset 4 is "version made by", 8 the flags, and 28, 30 and 32 the
    // name, extra and comment lengths.
    entry.madeBy = Read16(zip, at + 4);
    entry.flags = Read16(zip, at + 8);
    const size_t nameLength = Read16(zip, at + 28), extraLength = Read16(zip, at + 30);
    const size_t commentLength = Read16(zip, at + 32);
    entry.extra = zip.substr(at + 46 + nameLength, extraLength);
    entries[zip.substr(at + 46, nameLength)] = entry;
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

// Builds the Info-ZIP Unicode Path extra field. It holds the id 0x7075 little-endian, a 2-byte
// data size, version 1, the CRC-32 of the stored code-page name, then the exact UTF-8 name. The
// data size is 1 + 4 + name length, so a 10-byte name gives 15.
std::string UnicodePathField(const std::string& stored, const std::string& exact) {
  const uLong crc =
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(stored.data()), static_cast<uInt>(stored.size()));
  std::string field = "\x75\x70";
  field += static_cast<char>((5 + exact.size()) & 0xFF);
  field += static_cast<char>((5 + exact.size()) >> 8);
  field += '\x01';
  for (int i = 0; i < 4; ++i) field += static_cast<char>((crc >> (8 * i)) & 0xFF);
  return field + exact;
}

// The note's content changes between the two versions, the map under a non-ASCII folder is
// replaced by another, and tool.dll stays the same. No --code-page is given, so the default code
// page applies.
class ChineseRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeGameUtf8(root_.Path("v1"), {{"tool.dll", "tool"}, {kNoteUtf8, "note 1"}, {kMapUtf8, "map"}});
    MakeGameUtf8(root_.Path("v2"), {{"tool.dll", "tool"}, {kNoteUtf8, "note 2"}, {kNewMapUtf8, "new map"}});
    const PlanResult plan = ParseReleaseArguments(
        {"--out", root_.Path("out"), "--game", "1.0.0.1", root_.Path("v1"), "--game", "1.0.0.2", root_.Path("v2")});
    ASSERT_EQ(plan.error, "");
    const ReleaseResult result = WriteRelease(plan.plan);
    ASSERT_TRUE(result.ok) << result.error;
  }
  std::string Out(const std::string& name) const { return root_.Path("out/" + name); }

  reltest::ScratchFolder root_;
};

TEST_F(ChineseRelease, ZipEntriesCarryCodePageBytesAndTheExactName) {
  const auto entries = CentralDirectory(reltest::ReadFile(Out("tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip")));
  ASSERT_TRUE(entries.count(kNoteGbk)) << "the top-folder file is listed under its GBK bytes";
  const CentralEntry& note = entries.at(kNoteGbk);
  EXPECT_EQ(note.madeBy >> 8, 0u) << "made on MS-DOS/Windows: the name is in a code page";
  // Bit 11 (0x0800) is the zip flag that marks a name as UTF-8. It must stay clear here, because
  // the stored name is in the code page.
  EXPECT_EQ(note.flags & 0x0800, 0u);
  EXPECT_EQ(note.extra, UnicodePathField(kNoteGbk, kNoteUtf8));
  EXPECT_EQ(entries.at("tool.dll").extra, "") << "ASCII names need no Unicode field";

  // An independent reader (7-Zip natively, the engine's reader on Windows)
  // creates the file under its exact name.
  const std::string sevenZip = reltest::SevenZipProgram();
#ifndef _WIN32
  if (sevenZip.empty()) GTEST_SKIP() << "the 7-Zip program (package 7zip) is not installed";
#endif
  ASSERT_TRUE(reltest::ExtractArchive(sevenZip, Out("tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip"), root_.Path("read")));
  // The extracted file is opened through its UTF-8 name, so it must have been created under that
  // exact name.
  std::ifstream in(fs::path(root_.Path("read")) / fs::u8path(kNoteUtf8), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "note 1");
}

TEST_F(ChineseRelease, KeysAndDeletionRecordsAreCodePageBytes) {
  const std::string list = reltest::ReadFile(Out("md5filesdata.dat"));
  // Keys are the MD5 of the code-page path, so hashing the UTF-8 spelling must find nothing.
  EXPECT_NE(list.find(Md5OfText(kNoteGbk)), std::string::npos) << "top-folder key of the GBK name";
  EXPECT_EQ(list.find(Md5OfText(kNoteUtf8)), std::string::npos);
  EXPECT_TRUE(reltest::Exists(Out("maindata/" + Md5OfText(kNoteGbk))));

  // Scans both folders directly and rebuilds the v1→v2 deletion list. It must contain exactly one
  // record, for the removed map.
  const GameTree before = ScanGameFolder(root_.Path("v1"));
  const GameTree after = ScanGameFolder(root_.Path("v2"));
  const std::string records = DeletionListBytes(RemovedPaths(before.files, after.files));
  ASSERT_EQ(records.size(), kDeletionRecordSize);
  // c_str() stops at the first zero byte, leaving only the path of the padded record.
  EXPECT_EQ(std::string(records.c_str()), kMapGbk);
  EXPECT_TRUE(reltest::Exists(Out("maindata/" + Md5OfText("\xca\xfd\xbe\xdd/\xd0\xc2.map"))))
      << "the new map under the key of its GBK path";
}

struct CodePageCase {
  const char* label;
  const char* codePage;  // nullptr: the default (936)
  const char* name;      // UTF-8
  const char* listed;    // the name in the code page; nullptr: refused
};

class CodePages : public ::testing::TestWithParam<CodePageCase> {};

// A one-version release with a single data file under the case's name. A name the code page can
// spell must appear in md5filesdata.dat as the MD5 of "data/" plus its code-page bytes. A name it
// cannot spell must fail, name the path, and leave no out folder.
TEST_P(CodePages, NamesTheCodePageSpellsAreListedOthersRefused) {
  reltest::ScratchFolder root;
  MakeGameUtf8(root.Path("v1"), {{"tool.dll", "tool"}, {std::string("data/") + GetParam().name, "x"}});
  std::vector<std::string> args = {"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1")};
  if (GetParam().codePage) args.insert(args.end(), {"--code-page", GetParam().codePage});
  const PlanResult plan = ParseReleaseArguments(args);
  // Parsing succeeds even for the refused rows, so the name is only rejected while writing.
  ASSERT_EQ(plan.error, "");
  const ReleaseResult result = WriteRelease(plan.plan);
  if (!GetParam().listed) {
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(std::string("data/") + GetParam().name), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("cannot spell"), std::string::npos) << result.error;
    EXPECT_FALSE(reltest::Exists(root.Path("out")));
    return;
  }
  ASSERT_TRUE(result.ok) << result.error;
  const std::string key = Md5OfText(std::string("data/") + GetParam().listed);
  EXPECT_NE(reltest::ReadFile(root.Path("out/md5filesdata.dat")).find(key), std::string::npos);
}

// Each case's label becomes its test name.
INSTANTIATE_TEST_SUITE_P(Names, CodePages,
                         ::testing::Values(CodePageCase{"ChineseIn936", nullptr, u8"说明.txt", "\xcb\xb5\xc3\xf7.txt"},
                                           CodePageCase{"KanaIn936", "936", u8"かな.txt", "\xa4\xab\xa4\xca.txt"},
                                           CodePageCase{"AccentsIn1252", "1252", u8"ünïcödé.txt",
                                                        "\xfcn\xef"
                                                        "c\xf6"
                                                        "d\xe9.txt"},
                                           CodePageCase{"AccentsRefusedIn936", nullptr, u8"ünïcödé.txt", nullptr},
                                           CodePageCase{"ChineseRefusedIn1252", "1252", u8"说明.txt", nullptr},
                                           CodePageCase{"EmojiRefusedIn936", "936", u8"\U0001F600.txt", nullptr}),
                         [](const ::testing::TestParamInfo<CodePageCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
