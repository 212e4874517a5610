// Entry names beyond ASCII, from every archive tool, on the system code page
// the test runs under (registered for 936 and for 1252): each name a tool can
// store arrives exactly, through CZipFile and C7ZipFile.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "archive/tests/archive_test_support.h"
#include "archive/tests/name_table.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"

namespace {

namespace fs = std::filesystem;
using archive_test::Fixture;
using archive_test::ScratchGameFolder;
using name_table::ExpectedContent;
using name_table::FromCodePage;
using name_table::kNames;
using name_table::Name;
using name_table::Utf8;

// Every file below the folder, by its path relative to it ("/" separators).
std::set<std::wstring> FilesBelow(const std::string& folder) {
  std::set<std::wstring> files;
  const fs::path root(folder);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(root).generic_wstring());
  }
  return files;
}

std::string ReadWide(const std::string& folder, const std::wstring& relative) {
  std::ifstream in(fs::path(folder) / fs::path(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file names expected from an archive of raw GBK names: read in the
// system's code page, as every reader does with names that declare nothing.
std::set<std::wstring> GbkArrivals() {
  std::set<std::wstring> names;
  for (const Name& n : kNames) {
    if (n.gbk) names.insert(FromCodePage(n.gbk));
  }
  return names;
}

std::set<std::wstring> AllNames() {
  std::set<std::wstring> names;
  for (const Name& n : kNames) names.insert(n.name);
  return names;
}

bool Extract(const std::string& archive) {
  if (archive.size() > 3 && archive.compare(archive.size() - 3, 3, ".7z") == 0) {
    C7ZipFile reader(archive.c_str());
    const bool ok = reader.ExtractAll(nullptr);
    EXPECT_TRUE(ok) << archive << ":" << reader.Message();
    return ok;
  }
  CZipFile reader;
  if (!reader.Open(archive.c_str())) return false;
  const bool ok = reader.ExtractAll(nullptr);
  EXPECT_TRUE(ok) << archive << ":" << reader.Message();
  return ok;
}

TEST(ArchiveNames, RunsUnderTheCodePageOfItsRegistration) {
  const char* expected = std::getenv("TESSARIA_EXPECTED_ACP");
  EXPECT_EQ(expected ? std::strtoul(expected, nullptr, 10) : 936ul, GetACP());
}

TEST(ArchiveNames, EveryToolsUnicodeNamesArriveExactly) {
  for (const char* archive : {"names-python.zip", "names-infozip.zip", "names-7zz.zip", "names-7zz.7z"}) {
    SCOPED_TRACE(archive);
    ScratchGameFolder folder;
    ASSERT_TRUE(Extract(Fixture(archive)));
    EXPECT_EQ(AllNames(), FilesBelow(folder.Path()));
    for (const Name& n : kNames) EXPECT_EQ(ExpectedContent(n.name), ReadWide(folder.Path(), n.name)) << n.key;
  }
}

TEST(ArchiveNames, RawCodePageNamesAreReadInTheSystemCodePage) {
  ScratchGameFolder folder;
  ASSERT_TRUE(Extract(Fixture("names-gbk.zip")));
  const std::set<std::wstring> arrived = FilesBelow(folder.Path());
  EXPECT_EQ(GbkArrivals(), arrived);
  if (GetACP() == 936) {
    // On a Chinese system every name GBK can spell arrives exactly.
    for (const Name& n : kNames) {
      if (!n.gbk) continue;
      EXPECT_TRUE(arrived.count(n.name)) << n.key;
      EXPECT_EQ(ExpectedContent(n.name), ReadWide(folder.Path(), n.name)) << n.key;
    }
  }
  EXPECT_TRUE(arrived.count(L"plain/readme.txt"));
}

}  // namespace
