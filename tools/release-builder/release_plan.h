#pragma once
// What an operator asks the release builder for, checked before anything is
// written: every input that would give a release the engine cannot use is
// refused here with a message.
#include <string>
#include <vector>

#include "tools/release-builder/code_page.h"
#include "release/version.h"

enum class PatchFormat { kZip, kSevenZip };

struct GameBuild {
  std::string versionText;  // canonical "%d.%d.%d.%d"
  CVersion version;
  std::string folder;
  PatchFormat format = PatchFormat::kZip;  // of the patch that arrives at this version
};

struct ReleasePlan {
  std::string outFolder;
  std::string productName = "tessaria";        // first piece of every patch name
  std::string serverArchive = "serverBQ.zip";  // the server version archive
  std::string sevenZipCommand;                 // empty: looked up when a 7z patch is asked for
  int codePage = kDefaultPlayerCodePage;       // the players' ANSI code page: names in the lists
  std::string signKey;                         // Ed25519 private key (PEM) signing the release; empty: unsigned
  bool chunked = false;                        // also write manifests and packs (chunked_release.h)
  bool chunkedPages = true;                    // with --chunked: the paged manifests too (--chunked-flat: not)
  std::vector<GameBuild> builds;               // oldest first
};

struct PlanResult {
  ReleasePlan plan;
  std::string error;  // empty when the plan is sound
};

// Parses the command line (without the program name).
PlanResult ParseReleaseArguments(const std::vector<std::string>& args);

// Checks a plan made elsewhere (tests, other callers): the same rules as the
// command line. Returns the first problem, or the empty text.
std::string CheckReleasePlan(const ReleasePlan& plan);

// A version as the operator writes it: four decimal numbers joined by dots,
// each at most 2147483647. Returns false for anything else.
bool ParseStrictVersion(const std::string& text, CVersion* version);

extern const char kReleaseUsage[];
