// The scratch folder of the tests removes itself with everything in it, also
// what a test leaves hard to delete, and gives the current folder back.
#include "tests/support/scratch_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#endif

namespace {

namespace fs = std::filesystem;
using tessaria::test::FileExists;
using tessaria::test::ScratchFolder;
using tessaria::test::WriteFile;

// Files and folders that resist a plain removal on this system: read-only
// files and a read-only folder on Windows, folders without write or read
// permission on POSIX.
void MakeHardToDelete(const ScratchFolder& folder) {
  WriteFile(folder.Path("top.txt"), "top");
  WriteFile(folder.Path("a/b/deep.txt"), "deep");
  WriteFile(folder.Path("a/locked/inside.txt"), "inside");
#ifdef _WIN32
  for (const char* path : {"top.txt", "a/b/deep.txt", "a/b"}) {
    ASSERT_TRUE(SetFileAttributesA(folder.Path(path).c_str(), FILE_ATTRIBUTE_READONLY)) << path;
  }
#else
  fs::permissions(folder.Path("a/b"), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(folder.Path("a/locked"), fs::perms::none);
#endif
}

TEST(ScratchFolder, RemovesItselfWithWhatResistsAPlainRemoval) {
  const fs::path before = fs::current_path();
  std::string path;
  {
    ScratchFolder folder(ScratchFolder::Current::Enter, "scratch-test");
    path = folder.Path();
    EXPECT_EQ(fs::current_path(), fs::path(path));
    MakeHardToDelete(folder);
  }
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(fs::current_path(), before);
}

#ifdef _WIN32
// A program of the test (a killed host, a closing window) may hold a file
// for a moment after the test is done with it.
TEST(ScratchFolder, WaitsForAFileHeldAMomentLonger) {
  std::string path;
  std::thread holder;
  {
    ScratchFolder folder;
    path = folder.Path("held.bin");
    WriteFile(path, "held");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    holder = std::thread([file] {
      Sleep(300);
      CloseHandle(file);
    });
    path = folder.Path();
  }
  holder.join();
  EXPECT_FALSE(FileExists(path));
}

// A file held after the two seconds leaves the folder behind: the test that
// owned the folder fails, naming the folder and the file.
TEST(ScratchFolder, AFolderLeftBehindFailsTheTest) {
  ::testing::TestPartResultArray failures;
  std::string path;
  HANDLE file = INVALID_HANDLE_VALUE;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    ScratchFolder folder;
    path = folder.Path();
    WriteFile(folder.Path("free.bin"), "free");
    WriteFile(folder.Path("held/held.bin"), "held");
    file = CreateFileA(folder.Path("held/held.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
  }
  CloseHandle(file);
  ASSERT_EQ(failures.size(), 1);
  const std::string message = failures.GetTestPartResult(0).message();
  EXPECT_NE(message.find("left behind (still in use): " + path + " (left: held\\held.bin)"), std::string::npos)
      << message;
  EXPECT_TRUE(tessaria::test::RemoveTree(path));
}
#endif

}  // namespace
