// Our release builder's column of the names x tools x code pages table: the
// zip step and the 7z step of releases built for the players' code pages 936
// and 1252 (e2e_release_server.sh, from name_table_games.py), extracted
// through CZipFile and C7ZipFile on the system code page this program runs
// with (registered for 936 and 1252). Only top-folder files keep their names
// in a release, so each name of the table goes in as its last part, and only
// where the builder's code page can spell it; a zip entry then carries its
// exact name beside the code-page bytes, and arrives exactly on either system.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tools/release-builder/tests/e2e_support.h"
#include "archive/tests/name_table.h"
#include "tests/support/scratch_folder.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"

namespace fs = std::filesystem;
using name_table::ExpectedContent;
using name_table::kNames;
using name_table::Name;
using name_table::Utf8;

namespace {

struct BuilderArchive {
  const char* label;
  int codePage;           // the players' code page the release was built for
  const char* archive;    // in <e2e work>/release-table-<code page>
  const wchar_t* prefix;  // of the names that step adds
};

// True when the code page has an exact form for every character of the name.
bool Spellable(const std::wstring& name, int codePage) {
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr,
                                         0, nullptr, &usedDefault);
  return length > 0 && !usedDefault;
}

// Every file the step should bring, by name, with its content.
std::map<std::wstring, std::string> ExpectedFiles(const BuilderArchive& build) {
  std::map<std::wstring, std::string> files;
  for (const Name& n : kNames) {
    const std::wstring full = n.name;
    const std::wstring leaf = full.substr(full.rfind(L'/') + 1);
    if (Spellable(leaf, build.codePage)) files[build.prefix + leaf] = ExpectedContent(n.name);
  }
  return files;
}

// Every file the archive brought (but its deletion list), with its content.
std::map<std::wstring, std::string> ExtractedFiles(const fs::path& folder) {
  std::map<std::wstring, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::wstring name = entry.path().lexically_relative(folder).generic_wstring();
    if (name.rfind(L"DelFiles_", 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

bool Extract(const std::string& archive, std::string* message) {
  if (archive.size() > 3 && archive.compare(archive.size() - 3, 3, ".7z") == 0) {
    C7ZipFile reader(archive.c_str());
    const bool ok = reader.ExtractAll(nullptr);
    *message = reader.Message();
    return ok;
  }
  CZipFile reader;
  const bool ok = reader.Open(archive.c_str()) && reader.ExtractAll(nullptr);
  *message = reader.Message();
  return ok;
}

class BuilderArchiveNames : public ::testing::TestWithParam<BuilderArchive> {};

TEST_P(BuilderArchiveNames, EveryNameTheBuildersCodePageSpellsArrivesExactly) {
  const char* expectedAcp = std::getenv("TESSARIA_EXPECTED_ACP");
  ASSERT_EQ(expectedAcp ? std::strtoul(expectedAcp, nullptr, 10) : 936ul, GetACP());
  const BuilderArchive& build = GetParam();
  const std::string archive = e2e::WorkPath("release-table-" + std::to_string(build.codePage) + "/" + build.archive);
  const std::map<std::wstring, std::string> expected = ExpectedFiles(build);
  // The names of the table beyond ASCII that the code page spells: Chinese,
  // kana and an accent for 936, the accent for 1252; never the emoji.
  ASSERT_EQ(expected.size(), build.codePage == 936 ? 4u : 2u);

  tessaria::test::ScratchFolder game(tessaria::test::ScratchFolder::Current::Enter);
  std::string message;
  ASSERT_TRUE(Extract(archive, &message)) << archive << ": " << message;
  const std::map<std::wstring, std::string> arrived = ExtractedFiles(fs::current_path());
  EXPECT_EQ(arrived.size(), expected.size());
  for (const auto& [name, content] : expected) {
    const auto found = arrived.find(name);
    ASSERT_NE(found, arrived.end()) << Utf8(name) << " did not arrive";
    EXPECT_EQ(found->second, content) << Utf8(name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Builder, BuilderArchiveNames,
    ::testing::Values(BuilderArchive{"Cp936Zip", 936, "tessaria-1.0.0.1-to-1.0.0.2-patch.zip", L"zip-"},
                      BuilderArchive{"Cp936SevenZip", 936, "tessaria-1.0.0.2-to-1.0.0.3-patch.7z", L"7z-"},
                      BuilderArchive{"Cp1252Zip", 1252, "tessaria-1.0.0.1-to-1.0.0.2-patch.zip", L"zip-"},
                      BuilderArchive{"Cp1252SevenZip", 1252, "tessaria-1.0.0.2-to-1.0.0.3-patch.7z", L"7z-"}),
    [](const ::testing::TestParamInfo<BuilderArchive>& info) { return std::string(info.param.label); });

}  // namespace
