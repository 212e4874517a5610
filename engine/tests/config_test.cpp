/*
 * Tests the INI readers, the game_env reader and the parsing of launch parameters, each in its own
 * temporary game folder created by enginetest::GameFolder. The EngineParameters fixture starts the
 * engine against a hidden host window and stops it in TearDown, so each test sees a fresh context.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "module/engine_api.h"
#include "config/engine_config.h"
#include "flow/engine_context.h"
#include "module/engine_globals.h"
#include "game/game_env.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "stats/stat_endpoint.h"

namespace {

using enginetest::WriteFile;

TEST(Config, KeysHaveTheirDefaults) {
  enginetest::GameFolder folder;
  // Without configload.ini the server URL readers fall back to DefaultServerBaseUrl.
  DeleteFileA("configload.ini");  // the test folder's local server URLs
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.0");
  EXPECT_EQ(engine_config::ReadServerArchiveName(), "serverBQ.zip");
  EXPECT_EQ(engine_config::ReadFirstPatchName(), "");
  EXPECT_EQ(engine_config::ReadFirstPatchCrc32(), 0u);
  EXPECT_EQ(engine_config::ReadServerBaseUrl(), DefaultServerBaseUrl);
  // An explicit empty default is returned as it is.
  EXPECT_EQ(engine_config::ReadServerBaseUrl(""), "");
  EXPECT_EQ(engine_config::ReadServerBaseUrl2(), DefaultServerBaseUrl);
}

// Every host the engine calls when no INI file names one is 127.0.0.1 port 9
// in this repository's builds, where nothing listens; an operator's release
// build sets its own (cmake/TessariaHosts.cmake).
TEST(Config, BuiltInHostsStayOnTheMachine) {
  const std::string unrouted = "http://127.0.0.1:9/";
  const StatEndpoints stats = DefaultStatEndpoints();
  for (const std::string& url : {std::string(DefaultServerBaseUrl), stats.domestic, stats.internal, stats.overseas}) {
    EXPECT_EQ(url.compare(0, unrouted.size(), unrouted), 0) << url;
  }
}

TEST(Config, ReadsAtTheMomentOfUseAndCutsToTheBuffer) {
  enginetest::GameFolder folder;
  WriteFile("gameconfig.ini",
            "[OPTION]\r\nCurVer=" + std::string(200, '7') + "\r\nFIRST_PATCH_BQ_CRC32=4294967298\r\n");
  // The 200-character value is cut to 127 characters by the reader's buffer.
  EXPECT_EQ(engine_config::ReadCurVer(), std::string(127, '7'));
  // 4294967298 is 2^32 + 2, so keeping only the low 32 bits leaves 2.
  EXPECT_EQ(engine_config::ReadFirstPatchCrc32(), 2u);  // 64-bit decimal kept in 32 bits
  ASSERT_TRUE(engine_config::WriteCurVer("1.0.0.4"));
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.4");
  ASSERT_TRUE(engine_config::WriteFirstPatch("base-0.0.0.0-to-1.0.0.0-x.zip", "123"));
  EXPECT_EQ(engine_config::ReadFirstPatchName(), "base-0.0.0.0-to-1.0.0.0-x.zip");
  EXPECT_EQ(engine_config::ReadFirstPatchCrc32(), 123u);
}

// The CA file: configload.ini's non-empty value, else configbase.ini's, else
// the build's (none in this repository's builds).
TEST(Config, HttpsCaFileFromConfigLoadElseConfigBase) {
  const struct {
    const char* configLoad;
    const char* configBase;
    const char* expected;
  } cases[] = {
      {"HTTPS_CA_FILE=C:\\load.pem", "HTTPS_CA_FILE=C:\\base.pem", "C:\\load.pem"},
      {"HTTPS_CA_FILE=", "HTTPS_CA_FILE=C:\\base.pem", "C:\\base.pem"},
      {"", "HTTPS_CA_FILE=C:\\base.pem", "C:\\base.pem"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.configLoad) + " / " + c.configBase);
    // Each case gets a new folder, so no file from an earlier case is left behind.
    enginetest::GameFolder folder;
    WriteFile("configload.ini", std::string("[OPTION]\r\n") + c.configLoad + "\r\n");
    WriteFile("configbase.ini", std::string("[OPTION]\r\n") + c.configBase + "\r\n");
    EXPECT_EQ(engine_config::ReadHttpsCaFile(), c.expected);
  }
}

// Only the exact element path with these case-sensitive names gives a value. A differently spelled
// element, a lowercase root, a missing attribute, cut-off XML or no file all leave -1.
TEST(Config, GameEnvFromVoxaCfg) {
  const struct {
    const char* xml;
    int expected;
  } cases[] = {
      {"<Config><GameData><Settinig game_env=\"12\"/></GameData></Config>", 12},
      {"<Other/><Config><GameData><Settinig game_env=\"3\"/></GameData></Config>", 3},
      {"<Config><GameData><Setting game_env=\"12\"/></GameData></Config>", -1},
      {"<config><GameData><Settinig game_env=\"12\"/></GameData></config>", -1},
      {"<Config><GameData><Settinig/></GameData></Config>", -1},
      {"<Config><GameData><Settinig game_env=\"12\"", -1},
      {nullptr, -1},
  };
  for (const auto& c : cases) {
    enginetest::GameFolder folder;
    if (c.xml) WriteFile("voxa.cfg", c.xml);
    // Preset to -1 because a failed read leaves the value unchanged.
    int gameEnv = -1;
    ReadGameEnv(&gameEnv);
    EXPECT_EQ(gameEnv, c.expected) << (c.xml ? c.xml : "no file");
  }
}

class EngineParameters : public ::testing::Test {
 protected:
  void TearDown() override { EngineGameStop(); }
  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
};

TEST_F(EngineParameters, ParameterStringAndPairs) {
  EngineGameStart(host_.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->parameterString, "");
  EngineReGameStart("x=1");
  const std::string window = std::to_string(reinterpret_cast<LONG_PTR>(host_.Get()));
  // The host window handle is prepended as a decimal parenthwnd pair.
  EXPECT_EQ(context->parameterString, "parenthwnd=" + window + "&x=1");
  EXPECT_EQ(context->parameters["parenthwnd"], window);
  // Empty pairs and names without '=' are dropped; for a repeated name the last value wins.
  EngineReGameStart("a=1&&b=2&c&k=1&k=2");
  EXPECT_EQ(context->parameters["k"], "2");
  EXPECT_EQ(context->parameters.count("c"), 0u);
  EXPECT_EQ(context->parameters["x"], "1");  // entries accumulate
  // A null string clears parameterString, while the parsed pairs stay.
  EngineReGameStart(nullptr);
  EXPECT_EQ(context->parameterString, "");
}

TEST_F(EngineParameters, BaseInfoPairsAndInvalidValues) {
  // "account=p1&openstring=xyz&apiid=110"
  EngineGameStart(host_.Get(), "baseinfo=YWNjb3VudD1wMSZvcGVuc3RyaW5nPXh5eiZhcGlpZD0xMTA*");
  EngineContext* context = EngineGlobals::Context();
  EXPECT_EQ(context->parameters["account"], "p1");
  EXPECT_EQ(context->parameters["openstring"], "xyz");
  EXPECT_EQ(context->parameters["apiid"], "110");
  // An invalid character, or a value decoding beyond 4095 bytes, is ignored.
  EngineReGameStart(("baseinfo=YXBpaWQ9OTk5!&z=1"));
  EXPECT_EQ(context->parameters["apiid"], "110");
  EXPECT_EQ(context->parameters["z"], "1");
  // 5460 base64 characters decode to 5460 / 4 * 3 = 4095 bytes, so the extra characters take the
  // value past the limit.
  EngineReGameStart(("baseinfo=" + std::string(5460, 'Q') + "YXBpaWQ9OTk5").c_str());
  EXPECT_EQ(context->parameters["apiid"], "110");
}

TEST_F(EngineParameters, LoadUrlIsWrittenWithATrailingSlash) {
  WriteFile("configload.ini", "[OPTION]\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:1/a/\r\n");
  // The value equals the stored URL, so the INI file is not rewritten.
  EngineGameStart(host_.Get(), "loadurl=http://127.0.0.1:1/a/");  // same: nothing written
  EXPECT_EQ(engine_config::ReadServerBaseUrl(), "http://127.0.0.1:1/a/");
  EngineReGameStart("loadurl=http://127.0.0.1:2/b");
  // The missing trailing slash is added in both the INI file and the parameters.
  EXPECT_EQ(engine_config::ReadServerBaseUrl(), "http://127.0.0.1:2/b/");
  EXPECT_EQ(EngineGlobals::Context()->parameters["loadurl"], "http://127.0.0.1:2/b/");
}

TEST_F(EngineParameters, GameEnvIsReadWithTheParameters) {
  WriteFile("voxa.cfg", "<Config><GameData><Settinig game_env=\"11\"/></GameData></Config>");
  EngineGameStart(host_.Get(), "");
  // game_env is read from voxa.cfg when the engine starts.
  EXPECT_EQ(EngineGlobals::Context()->gameEnv, 11);
}

}  // namespace
