// A stalled engine told from a busy one, and the state it stalled in named.
#include "tools/engine-host/stall_watch.h"

#include <gtest/gtest.h>

#include <string>

#include "report/engine_texts.h"

namespace {

// Builds the activity of one poll; step and folder default to 0, so calls that name only a text
// agree on the other two.
EngineActivity Seen(const std::string& text, float step = 0.0f, std::uint64_t folder = 0) {
  EngineActivity activity;
  activity.text = text;
  activity.step = step;
  activity.folder = folder;
  return activity;
}

// With a 20000 ms limit, a stall needs more than the limit to pass with text, step and folder all
// unchanged. The last change is at 68000, so 88000 (exactly 20000 later) is still busy and 88001
// is the first stall.
TEST(StallWatch, AnyChangeKeepsTheEngineBusyAndTheLimitEndsIdleness) {
  StallWatch watch(20000);
  EXPECT_FALSE(watch.Stalled(0, Seen("")));
  EXPECT_FALSE(watch.Stalled(19000, Seen("")));
  // A new text, a new fraction, a byte written: each starts the count anew.
  EXPECT_FALSE(watch.Stalled(30000, Seen(engine_texts::kConnecting)));
  EXPECT_FALSE(watch.Stalled(49000, Seen(engine_texts::kConnecting, 0.5f)));
  EXPECT_FALSE(watch.Stalled(68000, Seen(engine_texts::kConnecting, 0.5f, 4096)));
  EXPECT_FALSE(watch.Stalled(88000, Seen(engine_texts::kConnecting, 0.5f, 4096)));
  EXPECT_TRUE(watch.Stalled(88001, Seen(engine_texts::kConnecting, 0.5f, 4096)));
  EXPECT_EQ(watch.Describe("t"),
            "no progress, transfer or state change for 20 s in the server version taken (ServerVersionReady), before "
            "the next state; last text: \"t\"");

  // A limit of 0 turns the watch off: no wait, however long, counts as a stall.
  StallWatch off(0);
  EXPECT_FALSE(off.Stalled(0, Seen("")));
  EXPECT_FALSE(off.Stalled(1000000, Seen("")));
}

TEST(StallWatch, TheUpdateStoppedOnPurposeIsNoStall) {
  // None of these texts is ever a stall, even 60000 ms into a 1000 ms limit.
  for (const char* text : {engine_texts::kDiskFullZh, engine_texts::kDiskFullEn, engine_texts::kDecompressionFailure}) {
    StallWatch watch(1000);
    EXPECT_FALSE(watch.Stalled(0, Seen(text)));
    EXPECT_FALSE(watch.Stalled(60000, Seen(text))) << text;
  }
}

TEST(StallWatch, EachTextNamesItsState) {
  const struct {
    std::string text;
    const char* phase;
  } cases[] = {
      {"", "the server version check (CGetServerVerStatus)"},
      {engine_texts::kMarkerUnpatchEnd,
       "the patches applied (\"unpatchend\"), before the check of the game files (CUpdateGameResStatus)"},
      {"Decompression progress(2 / 9)...", "the extraction of the patches (CUnZipStatus)"},
      {"Scanning the files that need to be updated: 3/40", "the scan of the game files (CUpdateGameResStatus)"},
      {engine_texts::kUpdatingFilesZh, "the fetch of the game files (CUpdateGameResStatus)"},
      {"Updating files 42%", "a download (CDownLoadStatus, CChunkedStatus or CUpdateGameResStatus)"},
      {engine_texts::kMarkerFileEnd, "the patches fetched (\"fileend\"), before their extraction (CUnZipStatus)"},
      {"something else", "an unknown state"},
  };
  // EnginePhaseOfText maps the last text seen to a state; the empty text maps to the server
  // version check, and text that matches nothing maps to an unknown state.
  for (const auto& c : cases) EXPECT_EQ(EnginePhaseOfText(c.text), c.phase) << c.text;
}

}  // namespace
