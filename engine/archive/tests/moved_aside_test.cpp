// Files moved aside while a running program holds them are recorded and
// deleted at a later start, once nothing holds them. Each update below runs
// on a thread of its own, as the engine's extraction does: names that repeat
// per thread would collide after a few updates and every later one would fail.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "archive/tests/archive_test_support.h"
#include "handles/win_handles.h"
#include "archive/tests/held_file.h"
#include "archive/moved_aside.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"

namespace {

using archive_test::ExpectedContent;
using archive_test::Fixture;
using archive_test::HeldFile;
using archive_test::ReadFile;
using archive_test::ScratchGameFolder;

constexpr int kUpdates = 50;

std::set<std::string> MovedAsideFiles(const ScratchGameFolder& folder) {
  std::set<std::string> moved;
  for (const std::string& name : folder.FileNames()) {
    if (archive::IsMovedAsideName(name)) moved.insert(name);
  }
  return moved;
}

std::set<std::string> RecordedNames() {
  std::set<std::string> names;
  std::istringstream lines(ReadFile(archive::kMovedAsideRecord));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.insert(line);
  }
  return names;
}

// One update of game.exe from the zip or the 7z fixture, on a fresh thread.
bool UpdateOnNewThread(bool zip, std::string* message) {
  bool extracted = false;
  std::thread worker([&] {
    if (zip) {
      CZipFile archive;
      extracted = archive.Open(Fixture("game.zip").c_str()) && archive.ExtractAll(nullptr);
      *message = archive.Message();
    } else {
      C7ZipFile archive(Fixture("game.7z").c_str());
      extracted = archive.ExtractAll(nullptr);
      *message = archive.Message();
    }
  });
  worker.join();
  return extracted;
}

TEST(MovedAside, FiftyUpdatesOfAHeldProgramLeaveNothingOnceTheHoldersGo) {
  ScratchGameFolder folder;
  // The first holder lets go last: its file must stay recorded meanwhile.
  std::unique_ptr<HeldFile> last(new HeldFile("run", "game.exe", "holder-0.ready", "last.release"));
  std::vector<std::unique_ptr<HeldFile>> others;
  for (int update = 0; update < kUpdates; ++update) {
    if (update > 0) {
      const std::string ready = "holder-" + std::to_string(update) + ".ready";
      others.emplace_back(new HeldFile("run", "game.exe", ready, "others.release"));
      ASSERT_TRUE(others.back()->Holding()) << "update " << update;
    } else {
      ASSERT_TRUE(last->Holding());
    }
    std::string message;
    ASSERT_TRUE(UpdateOnNewThread(update % 2 == 0, &message)) << "update " << update << message;
    ASSERT_EQ(ExpectedContent("game.exe", 4000), ReadFile("game.exe")) << "update " << update;
  }
  const std::set<std::string> moved = MovedAsideFiles(folder);
  ASSERT_EQ(moved.size(), static_cast<size_t>(kUpdates));
  EXPECT_EQ(RecordedNames(), moved);

  // A start while every program still runs deletes nothing.
  EXPECT_EQ(archive::DeleteMovedAsideFiles(), kUpdates);
  EXPECT_EQ(MovedAsideFiles(folder), moved);

  // All but one let go: that one stays, and stays recorded.
  for (auto& holder : others) holder->Release();
  EXPECT_EQ(archive::DeleteMovedAsideFiles(), 1);
  const std::set<std::string> stillHeld = MovedAsideFiles(folder);
  ASSERT_EQ(stillHeld.size(), 1u);
  EXPECT_EQ(RecordedNames(), stillHeld);

  // The last one goes: the next start leaves no moved file and no record.
  last->Release();
  EXPECT_EQ(archive::DeleteMovedAsideFiles(), 0);
  EXPECT_TRUE(MovedAsideFiles(folder).empty());
  EXPECT_FALSE(archive_test::FileExists(archive::kMovedAsideRecord));
}

TEST(MovedAside, RecordOf4GiBAndMoreIsLeftAsItIs) {
  ScratchGameFolder folder;
  archive_test::WriteFile("123.dll", "held once");
  const std::string head = "123.dll\r\n";
  const uint64_t size = 0x100000000ull + head.size();  // its low 32 bits: just the first line
  {
    const ScopedHandle record(
        CreateFileA(archive::kMovedAsideRecord, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(record);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(record.get(), head.data(), static_cast<DWORD>(head.size()), &written, nullptr));
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    ASSERT_TRUE(SetFilePointerEx(record.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(record.get()));
  }
  EXPECT_EQ(archive::DeleteMovedAsideFiles(), 0);
  EXPECT_TRUE(archive_test::FileExists("123.dll"));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(archive::kMovedAsideRecord, GetFileExInfoStandard, &data));
  EXPECT_EQ(size, static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
}

TEST(MovedAside, OnlyMovedFileNamesAreTakenFromTheRecord) {
  const struct {
    const char* name;
    bool moved;
  } cases[] = {{"12345.dll", true},    {"0.dll", true},    {".dll", false},        {"12a45.dll", false},
               {"123.DLL", false},     {"123.exe", false}, {"..\\123.dll", false}, {"C:\\123.dll", false},
               {"123.dll.exe", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(archive::IsMovedAsideName(c.name), c.moved) << c.name;
}

}  // namespace
