#include "handles/unique_handle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "handles/file_handles.h"

namespace {

// Handles are small integers here; -1 is empty and every close is recorded.
std::vector<int> g_closed;

struct CountedTraits {
  using Type = int;
  static Type Empty() { return -1; }
  static bool Valid(Type value) { return value >= 0; }
  static void Close(Type value) { g_closed.push_back(value); }
};
using Counted = UniqueHandle<CountedTraits>;

TEST(UniqueHandle, EachHeldValueIsClosedExactlyOnce) {
  g_closed.clear();
  {
    Counted a(1);
    Counted empty;
    EXPECT_FALSE(empty);
    a.reset(2);               // closes 1
    Counted b(std::move(a));  // a gives 2 up
    EXPECT_FALSE(a.valid());
    Counted c(3);
    c = std::move(b);  // closes 3, takes 2
    EXPECT_EQ(c.get(), 2);
    Counted d(4);
    EXPECT_EQ(d.release(), 4);  // released, never closed
    Counted e(5);
    *e.out() = 6;  // out() closes 5 first
  }                // closes 6 and 2
  EXPECT_EQ(g_closed, (std::vector<int>{1, 3, 5, 6, 2}));
}

TEST(StdioFile, ClosesOnEveryPathAndReportsAFailedClose) {
  const std::string path = testing::TempDir() + "stdio_file_test.txt";
  {
    StdioFile file = StdioFile::Open(path.c_str(), "wb");
    ASSERT_TRUE(file);
    ASSERT_GE(std::fputs("kept", file.get()), 0);
    EXPECT_TRUE(file.CloseChecked());
    EXPECT_FALSE(file);
    EXPECT_FALSE(file.CloseChecked());  // nothing left to close
  }
  {
    StdioFile file = StdioFile::Open(path.c_str(), "rb");  // closed when it goes
    ASSERT_TRUE(file);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file.get()), 4u);
    EXPECT_EQ(std::string(text), "kept");
  }
  EXPECT_EQ(std::remove(path.c_str()), 0);  // no stream still holds it
  EXPECT_FALSE(StdioFile::Open((path + ".missing/x").c_str(), "rb"));
}

}  // namespace
