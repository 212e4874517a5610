// The command's exit code tells an operator's script what happened (the
// refused inputs, each with code 2 and no release folder, are the table of
// release_refusals_test.cpp).
#include <gtest/gtest.h>

#include <sstream>

#include "tools/release-builder/release_cli.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace {

TEST(ExitCodes, ACompleteReleaseIsZeroAndARefusedArgumentTwo) {
  reltest::ScratchFolder root;
  reltest::MakeGame(root.Path("v1"), reltest::GameVersion(1));
  std::ostringstream out, err;
  EXPECT_EQ(RunReleaseBuilder({"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1")}, out, err),
            kReleaseWritten)
      << err.str();
  EXPECT_TRUE(reltest::Exists(root.Path("out/md5filesdata.dat")));
  EXPECT_EQ(RunReleaseBuilder({"--out", root.Path("out2"), "--game", "1.0.0.1x", root.Path("v1")}, out, err),
            kReleaseRefused);
  EXPECT_FALSE(reltest::Exists(root.Path("out2")));
}

}  // namespace
