// The record of the files a step is moving: written and read back, merged
// with the record of an earlier cut-short step, and refused whole when it is
// not one whole record.
#include <gtest/gtest.h>

#include <string>

#include "chunked/moves_record.h"

namespace {

const std::string kMd5A(32, 'a');
const std::string kMd5B(32, 'b');

TEST(MovesRecord, ReadsBackWhatItWrote) {
  MovesRecord record;
  record.Add({"maindata\\0123456789abcdef0123456789abcdef", kMd5A});
  record.Add({"render.dll", kMd5B});
  record.Add({"\xCB\xB5\xC3\xF7 2.txt", kMd5A});  // a GBK name with a blank
  MovesRecord read;
  ASSERT_TRUE(ParseMovesRecord(FormatMovesRecord(record), &read));
  ASSERT_EQ(read.Files().size(), 3u);
  EXPECT_EQ(read.Files()[2].localPath, "\xCB\xB5\xC3\xF7 2.txt");
  EXPECT_EQ(read.Files()[1].md5, kMd5B);
  EXPECT_TRUE(read.Names("RENDER.DLL"));
  EXPECT_TRUE(read.Names("maindata/0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(read.Names("audio.dll"));

  MovesRecord none;
  ASSERT_TRUE(ParseMovesRecord(FormatMovesRecord(MovesRecord()), &none));
  EXPECT_TRUE(none.Empty());
}

TEST(MovesRecord, AFileNamedAgainTakesTheNewerTarget) {
  MovesRecord earlier;
  earlier.Add({"render.dll", kMd5A});
  earlier.Add({"data\\new.map", kMd5A});
  MovesRecord now;
  now.Add({"Render.dll", kMd5B});
  earlier.Merge(now);  // the file is named once, with the newer step's target
  ASSERT_EQ(earlier.Files().size(), 2u);
  EXPECT_EQ(earlier.Files()[0].md5, kMd5B);
  EXPECT_EQ(earlier.Files()[1].md5, kMd5A);
}

TEST(MovesRecord, ATextThatIsNotOneWholeRecordIsRefused) {
  const std::string line = kMd5A + " render.dll\n";
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut before its end line", "moves 1\n" + line},
      {"cut inside its end line", "moves 1\n" + line + "en"},
      {"another form", "moves 2\n" + line + "end\n"},
      {"bytes after its end", "moves 1\n" + line + "end\nx"},
      {"an MD5 that is not one", "moves 1\n" + std::string(32, 'A') + " render.dll\nend\n"},
      {"no path", "moves 1\n" + kMd5A + " \nend\n"},
      {"a path outside the game folder", "moves 1\n" + kMd5A + " ..\\boot.ini\nend\n"},
      {"a rooted path", "moves 1\n" + kMd5A + " C:\\Windows\\win.ini\nend\n"},
      {"one of the engine's own files", "moves 1\n" + kMd5A + " gameconfig.ini\nend\n"},
  };
  for (const auto& refused : cases) {
    MovesRecord record;
    record.Add({"kept.dll", kMd5B});
    EXPECT_FALSE(ParseMovesRecord(refused.text, &record)) << refused.label;
    EXPECT_TRUE(record.Names("kept.dll")) << refused.label;  // untouched
  }
}

}  // namespace
