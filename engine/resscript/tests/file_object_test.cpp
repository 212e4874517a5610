/*
 * Checks the standard file object. Name and title are taken from a backslash path, and reads,
 * writes, seeks and truncation work on an open file. A failed open sends an IOERROR line to the
 * debug sink, which the last test redirects into g_debugText.
 */
#include <gtest/gtest.h>

#include <string>

#include "resscript/res_debug_output.h"
#include "resscript/tests/script_holder.h"
#include "resscript/std_file_object.h"

namespace {

std::string g_debugText;
void CaptureDebug(const char* text) { g_debugText += text; }

TEST(FileObject, NamesAndTitles) {
  const struct {
    const char* path;
    const char* name;
    const char* title;
  } cases[] = {
      {"dir\\name.tar.gz", "name.tar.gz", "name.tar"},
      {"dir\\README", "README", "README"},
      {"plain.txt", "plain.txt", "plain"},
  };
  for (const auto& c : cases) {
    CStdFileObject2 file(c.path);
    char title[64];
    EXPECT_STREQ(file.GetFileName(), c.name);
    EXPECT_EQ(file.GetFileTitle(title), 1);
    EXPECT_STREQ(title, c.title);
    EXPECT_STREQ(file.GetFilePath(), c.path);
  }
}

TEST(FileObject, ReadWriteSeekLengthAndTruncate) {
  restest::ScratchFolder folder;
  CStdFileObject2 file("f.bin");
  EXPECT_EQ(file.Exists(), 0);
  ASSERT_EQ(file.Open("w+b"), 1);
  EXPECT_EQ(file.Open("rb"), 1);  // already open
  EXPECT_EQ(file.Write("hello\nworld\n", 12), 1);
  EXPECT_EQ(file.WriteString("tail"), 1);
  EXPECT_EQ(file.GetLength(), 16);
  EXPECT_EQ(file.Tell(), 16);  // the position is kept
  EXPECT_EQ(file.SeekToBegin(), 1);
  char line[16];
  // ReadLine keeps the newline it stops at.
  EXPECT_STREQ(file.ReadLine(line, sizeof line), "hello\n");
  char buf[5] = {};
  EXPECT_EQ(file.Read(buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(file.Read(nullptr, 3), 0);
  // Cuts the 16 bytes down to "hello".
  EXPECT_EQ(file.SetLength(5), 1);
  EXPECT_EQ(file.Flush(), 1);
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(file.GetLength(), 5);  // closed: the size on disk
  EXPECT_EQ(file.Exists(), 1);
}

TEST(FileObject, OpenFailureReportsAnIoError) {
  restest::ScratchFolder folder;
  g_debugText.clear();
  const ResDebugSink previous = SetResDebugSink(CaptureDebug);
  CStdFileObject2 file("missing.dat");
  EXPECT_EQ(file.Open("rb"), 0);
  // The old sink is put back before any check, so a failed expectation leaves no capture
  // installed.
  SetResDebugSink(previous);
  EXPECT_EQ(g_debugText.rfind("IOERROR(", 0), 0u) << g_debugText;
  EXPECT_NE(g_debugText.find("(missing.dat)\r\n"), std::string::npos) << g_debugText;
}

}  // namespace
