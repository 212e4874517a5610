// The writers of the engine on a disk that fills up at each of their calls
// (the small ext4 disk of the disk-full cases, a loop-mounted image with
// 1 KiB blocks): the download's output file and the chunked update's
// rebuilt file, a new folder and a rename. Which call sees a full disk first depends on the timing of a
// busy machine (a write taken in part with no error, what the C library
// still buffers failing at the close, a name refused when no inode is
// left); here the disk is filled up right before each call, so that the
// call meets it, and every one must be judged a full disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/extract_target.h"
#include "chunked/rebuilt_file.h"
#include "digest/stream_digest.h"
#include "disk/disk_space.h"
#include "handles/win_handles.h"
#include "tests/support/test_paths.h"
#include "transfer/download_output_file.h"

namespace fs = std::filesystem;

namespace {

// One writer behind the calls the table names.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual bool Create(const std::string& path) = 0;
  virtual bool Write(const std::vector<unsigned char>& bytes) = 0;
  virtual bool Close() = 0;
  virtual bool DiskFull() const = 0;
};

class RebuildWriter : public Writer {
 public:
  RebuildWriter() : written_(Md5Only()) {}
  bool Create(const std::string& path) override { return file_.Create(path, &why_); }
  bool Write(const std::vector<unsigned char>& bytes) override {
    written_.Update(bytes.data(), bytes.size());
    return file_.Append(bytes, &why_);
  }
  // Given the MD5 of what was written: only a failed write fails it.
  bool Close() override {
    FileDigest digest;
    return written_.Finish(&digest) && file_.Finish(digest.md5Hex, "rebuilt", &why_);
  }
  bool DiskFull() const override { return file_.DiskFull(); }

 private:
  static DigestKinds Md5Only() {
    DigestKinds kinds;
    kinds.md5 = true;
    return kinds;
  }
  RebuiltFile file_;
  StreamDigest written_;
  std::string why_;
};

class DownloadWriter : public Writer {
 public:
  bool Create(const std::string& path) override {
    if (!file_.Open(path.c_str(), false)) return false;
    file_.Decide(200);
    return true;
  }
  bool Write(const std::vector<unsigned char>& bytes) override {
    if (!file_.Write(reinterpret_cast<const char*>(bytes.data()), bytes.size())) return false;
    received_ += static_cast<int64_t>(bytes.size());
    return true;
  }
  bool Close() override { return file_.Finish(true, received_); }
  bool DiskFull() const override { return file_.OutOfSpace(); }

 private:
  DownloadOutputFile file_;
  int64_t received_ = 0;
};

enum class FullAt {
  kWrite,          // a block written directly, taken only in part
  kCloseBuffered,  // a small block buffered, flushed at the close onto a full disk
};

struct Case {
  const char* label;
  std::unique_ptr<Writer> (*make)();
  FullAt fullAt;
};

std::unique_ptr<Writer> MakeRebuild() { return std::make_unique<RebuildWriter>(); }
std::unique_ptr<Writer> MakeDownload() { return std::make_unique<DownloadWriter>(); }

uint64_t FreeBytes(const fs::path& folder) {
  ULARGE_INTEGER available = {};
  if (!GetDiskFreeSpaceExA(folder.string().c_str(), &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_ = fs::path(tessaria::test::HostPath(SMALL_DISK_DIR));
    if (!fs::exists(disk_ / "small-disk.mounted")) {
      GTEST_SKIP() << "no small disk at " << disk_.string() << " (mounting the disk image needs root)";
    }
    folder_ = disk_ / "writers";
    filler_ = disk_ / "writers-filler";
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    fs::remove_all(filler_, ignored);
    ASSERT_TRUE(fs::create_directories(folder_));
    ASSERT_TRUE(fs::create_directories(filler_));
  }
  void TearDown() override {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(filler_, ignored);
    fs::remove_all(folder_, ignored);
  }
  // Leaves exactly `leave` bytes free (a multiple of the 1 KiB block): a
  // reserve of that size is written first, the disk filled up to its last
  // byte, then the reserve deleted.
  void FillBytes(uint64_t leave) {
    const fs::path reserve = filler_ / "reserve";
    if (leave > 0) {
      ScopedHandle file(CreateFileA(reserve.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
      const std::string bytes(static_cast<size_t>(leave), 'r');
      DWORD written = 0;
      ASSERT_TRUE(file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(leave), &written, nullptr) &&
                  written == leave && FlushFileBuffers(file.get()));
    }
    ScopedHandle filler(CreateFileA((filler_ / "bytes").string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(filler);
    // Blocks freed shortly before (an earlier case's files) come back only
    // when the journal commits, which the flush forces: filled again until a
    // round after a flush finds no more room.
    bool grew = true;
    for (int round = 0; round < 8 && grew; ++round) {
      grew = false;
      for (const DWORD size : {DWORD(1) << 20, DWORD(1024), DWORD(1)}) {
        const std::string block(size, 'f');
        for (int i = 0; i < 1 << 20; ++i) {  // far more than the disk holds
          DWORD written = 0;
          const bool whole = WriteFile(filler.get(), block.data(), size, &written, nullptr) && written == size;
          grew = grew || written > 0;
          if (!whole) break;
        }
      }
      ASSERT_TRUE(FlushFileBuffers(filler.get()));
    }
    ASSERT_FALSE(grew) << "the disk kept finding room";
    ASSERT_LT(FreeBytes(folder_), 1024u) << "the disk could not be filled";
    if (leave > 0) ASSERT_TRUE(DeleteFileA(reserve.string().c_str()));
  }
  // Uses up every inode: empty files in folders of their own until the disk
  // refuses one.
  void FillInodes() {
    bool refused = false;
    for (int sub = 0; sub < 200 && !refused; ++sub) {  // at most 200 * 100 names
      const fs::path folder = filler_ / std::to_string(sub);
      refused = !CreateDirectoryA(folder.string().c_str(), nullptr);
      for (int i = 0; i < 100 && !refused; ++i) {
        ScopedHandle file(CreateFileA((folder / std::to_string(i)).string().c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        refused = !file;
      }
    }
    ASSERT_TRUE(refused) << "the disk never ran out of inodes";
    ASSERT_GT(FreeBytes(folder_), 1u << 20) << "no bytes left: not the case of a disk out of inodes only";
  }

  fs::path disk_;
  fs::path folder_;
  fs::path filler_;
};

class WriterOnAFullDisk : public SmallDisk, public ::testing::WithParamInterface<Case> {};

TEST_P(WriterOnAFullDisk, EveryCallThatMeetsTheFullDiskIsJudgedAFullDisk) {
  const Case& c = GetParam();
  std::unique_ptr<Writer> writer = c.make();
  ASSERT_TRUE(writer->Create((folder_ / "file.tmp").string()));
  if (c.fullAt == FullAt::kWrite) {
    // Far more than the C library buffers: written through in one piece,
    // which the disk takes in part.
    ASSERT_NO_FATAL_FAILURE(FillBytes(24 * 1024));
    EXPECT_FALSE(writer->Write(std::vector<unsigned char>(1 << 20, 'w')));
  } else {
    // Less than the C library buffers: it is held in memory, and reaches the
    // disk only at the close, when the disk has no room left. (Room for a
    // part of it is not made reliably: blocks freed shortly before come
    // back to the file system in its own time.)
    ASSERT_TRUE(writer->Write(std::vector<unsigned char>(512, 'w')));
    ASSERT_EQ(fs::file_size(folder_ / "file.tmp"), 0u) << "written through: the close would have nothing to write";
    ASSERT_NO_FATAL_FAILURE(FillBytes(0));
    EXPECT_FALSE(writer->Close());
  }
  EXPECT_TRUE(writer->DiskFull());
}

INSTANTIATE_TEST_SUITE_P(Calls, WriterOnAFullDisk,
                         ::testing::Values(Case{"RebuildWrite", &MakeRebuild, FullAt::kWrite},
                                           Case{"RebuildClose", &MakeRebuild, FullAt::kCloseBuffered},
                                           Case{"DownloadWrite", &MakeDownload, FullAt::kWrite},
                                           Case{"DownloadClose", &MakeDownload, FullAt::kCloseBuffered}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

// A disk with bytes free and no inode left refuses every new name: the
// writers' new files, a new folder, and what fails after it, the file in it
// ("path not found") or the rename into it, whose own errors do not say
// "disk full": the disk is asked, and it is full.
TEST_F(SmallDisk, WithoutAnInodeLeftEveryNewNameIsAFullDisk) {
  const std::string source = (folder_ / "rebuilt.tmp").string();
  {
    ScopedHandle made(
        CreateFileA(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(made);
  }
  const std::string target = (folder_ / "new-folder" / "file.dat").string();
  // With room: a missing folder is not a full disk.
  SetLastError(ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(disk_space::FailedForSpace(target, 0));

  ASSERT_NO_FATAL_FAILURE(FillInodes());
  for (auto make : {&MakeRebuild, &MakeDownload}) {
    std::unique_ptr<Writer> writer = make();
    EXPECT_FALSE(writer->Create((folder_ / "new.tmp").string()));
    EXPECT_TRUE(writer->DiskFull()) << (make == &MakeRebuild ? "the rebuilt file" : "the download");
  }
  const unsigned long folderError = archive::CreateParentFolders(target);
  EXPECT_NE(folderError, static_cast<unsigned long>(ERROR_SUCCESS));
  EXPECT_FALSE(ScopedHandle(
      CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
  EXPECT_TRUE(disk_space::FailedForSpace(target, 0)) << "the file in the folder that could not be made";
  EXPECT_FALSE(MoveFileExA(source.c_str(), target.c_str(), 0));
  EXPECT_TRUE(disk_space::FailedForSpace(target, 0)) << "the rename into the folder that could not be made";
  EXPECT_FALSE(disk_space::HasRoomForANewName((folder_ / "").wstring()));
}

}  // namespace
