// A whole update by the engine host with patches made by every archive tool,
// under the system code page this program runs with (registered for 936 and
// 1252): the sample release's zip step replaced by the tool's zip, or its 7z
// step by the tool's 7z; every name the tool stores arrives exactly.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "archive/tests/name_table.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;
using namespace e2e;
using name_table::ExpectedContent;
using name_table::FromCodePage;
using name_table::kNames;
using name_table::Name;
using name_table::Utf8;

namespace {

constexpr char kZipStep[] = "tessaria-1.0.0.1-to-1.0.0.2-patch.zip";
constexpr char kSevenZipStep[] = "tessaria-1.0.0.2-to-1.0.0.3-patch.7z";

std::string ReadExact(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Tool {
  const char* label;
  const char* archive;  // in the name fixtures
  bool rawGbk;          // names as GBK bytes declaring nothing
};

class ArchiveToolsEndToEnd : public ::testing::TestWithParam<Tool> {};

TEST_P(ArchiveToolsEndToEnd, EveryStoredNameArrivesThroughAWholeUpdate) {
  const char* expectedAcp = std::getenv("TESSARIA_EXPECTED_ACP");
  ASSERT_EQ(expectedAcp ? std::strtoul(expectedAcp, nullptr, 10) : 936ul, GetACP());
  const std::string label = std::string("Tools") + GetParam().label + "Cp" + std::to_string(GetACP());
  const fs::path release = CopyReleaseForCase(label);
  const std::string archive = GetParam().archive;
  const bool sevenZip = archive.size() > 3 && archive.compare(archive.size() - 3, 3, ".7z") == 0;
  ASSERT_NO_FATAL_FAILURE(ReplacePatch(release, sevenZip ? kSevenZipStep : kZipStep,
                                       fs::path(tessaria::test::HostPath(NAME_FIXTURE_DIR)) / archive));

  reltest::ScratchFolder scratch;
  const fs::path game(scratch.Path("game"));
  // The engine's single-instance mutex is named after the program: one name per case.
  const std::string hostName = "tessaria-e2e-" + label + ".exe";
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game, label, hostName, /*installed=*/true));
  const HostRun run = RunHost(game, hostName, fs::path(scratch.Path("host-output.txt")));
  CloseGameStandIn(game);
  ASSERT_EQ(run.exitCode, 0u) << "the update did not complete; the host's output:\n" << run.output;
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");

  for (const Name& n : kNames) {
    std::wstring arrived = n.name;
    if (GetParam().rawGbk) {
      if (!n.gbk) continue;           // not in that archive
      arrived = FromCodePage(n.gbk);  // read in the system's code page, as every reader does
    }
    EXPECT_EQ(ReadExact(game / fs::path(arrived)), ExpectedContent(n.name)) << Utf8(arrived);
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, ArchiveToolsEndToEnd,
                         ::testing::Values(Tool{"PythonZipfile", "names-python.zip", false},
                                           Tool{"InfoZip", "names-infozip.zip", false},
                                           Tool{"SevenZipZip", "names-7zz.zip", false},
                                           Tool{"SevenZip7z", "names-7zz.7z", false},
                                           Tool{"RawGbkZip", "names-gbk.zip", true}),
                         [](const ::testing::TestParamInfo<Tool>& info) { return std::string(info.param.label); });

}  // namespace
