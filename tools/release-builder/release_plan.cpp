/*
 * Turns the release builder's command line into a ReleasePlan and vets it before anything is
 * written. ParseReleaseArguments reads options in any order and keeps --archive choices aside
 * until every --game has been seen. It then hands the plan to CheckReleasePlan, which returns the
 * first broken rule as a message. ParseStrictVersion is the one reader of operator-written
 * versions, for both --game and --archive.
 */
#include "tools/release-builder/release_plan.h"

#include <cstdlib>
#include <filesystem>

#include "tools/release-builder/patch_names.h"
#include "tools/release-builder/release_signing.h"

namespace fs = std::filesystem;

const char kReleaseUsage[] =
    "usage: release-builder --out FOLDER --game VERSION FOLDER [--game VERSION FOLDER]...\n"
    "                       [--archive VERSION zip|7z] [--name PRODUCT] [--server-archive NAME]\n"
    "                       [--7z-command PATH] [--code-page N] [--sign-key KEY.pem] [--chunked | --chunked-flat]\n"
    "       release-builder keygen --private KEY.pem --public KEY.pub\n"
    "  --game VERSION FOLDER   a game build folder and its version (oldest first, increasing)\n"
    "  --archive VERSION FMT   format of the patch that arrives at VERSION (default zip)\n"
    "  --name PRODUCT          first piece of every patch name (letters, digits, _; default tessaria)\n"
    "  --server-archive NAME   name of the server version archive (default serverBQ.zip)\n"
    "  --7z-command PATH       the 7-Zip program for 7z patches (default: TESSARIA_7Z, else 7zz or 7z on PATH)\n"
    "  --code-page N           the players' Windows code page, in which the game's file names are listed\n"
    "                          (default 936); a file name it cannot spell is refused\n"
    "  --sign-key KEY.pem      sign the release with this Ed25519 private key (see keygen)\n"
    "  --chunked               also write a chunk manifest per version (flat and paged) and the packs of\n"
    "                          their chunks (chunks/), for engines that fetch only the bytes that changed\n"
    "  --chunked-flat          the same with flat manifests only (as releases before paged manifests)\n"
    "  keygen                  make a signing key pair: the private key (PEM, owner-only) and the public\n"
    "                          key as the engine's RELEASE_PUBLIC_KEY takes it (64 hex digits)\n"
    "The release folder must be missing or empty.\n";

bool ParseStrictVersion(const std::string& text, CVersion* version) {
  int pieces = 0;
  std::string::size_type start = 0;
  CVersion parsed;
  for (;;) {
    const auto dot = text.find('.', start);
    const std::string piece = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The ten-digit limit keeps strtoll in range, so the test against 2147483647 below sees the
    // true value; pieces == 4 stops a fifth write into c.
    if (piece.empty() || piece.size() > 10 || pieces == 4) return false;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
    }
    const long long value = std::strtoll(piece.c_str(), nullptr, 10);
    if (value > 2147483647LL) return false;
    parsed.c[pieces++] = static_cast<int>(value);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (pieces != 4) return false;
  *version = parsed;
  return true;
}

namespace {

std::string CheckBuild(const GameBuild& build) {
  std::error_code ec;
  if (!fs::is_directory(build.folder, ec)) {
    return "the game folder \"" + build.folder + "\" of version " + build.versionText + " is not a folder";
  }
  return std::string();
}

}  // namespace

std::string CheckReleasePlan(const ReleasePlan& plan) {
  if (plan.outFolder.empty()) return "no release folder given (--out)";
  std::error_code ec;
  // A folder that does not exist passes, as the usage allows; an existing one must be an empty
  // folder.
  if (fs::exists(plan.outFolder, ec)) {
    if (!fs::is_directory(plan.outFolder, ec)) return "the release folder \"" + plan.outFolder + "\" is not a folder";
    if (!fs::is_empty(plan.outFolder, ec)) {
      return "the release folder \"" + plan.outFolder + "\" is not empty: write every release into a fresh folder";
    }
  }
  if (!IsValidProductName(plan.productName)) {
    return "the product name \"" + plan.productName +
           "\" may hold only letters, digits and \"_\" (a dash or dot would change how patch names are read)";
  }
  const std::string& archive = plan.serverArchive;
  // At least five bytes means one character before the ".zip", which must be lower case; 200 bytes
  // is the upper limit.
  if (!IsPlainFileName(archive) || archive.size() < 5 || archive.compare(archive.size() - 4, 4, ".zip") != 0 ||
      archive.size() > 200) {
    return "the server archive name \"" + archive + "\" must be a plain file name ending in \".zip\"";
  }
  if (!IsKnownCodePage(plan.codePage)) return "code page " + std::to_string(plan.codePage) + " is not known here";
  if (!plan.signKey.empty()) {
    // The key is loaded only to prove that it can be; it is dropped when this block ends.
    EvpKey key;
    std::string error;
    if (!LoadSigningKey(plan.signKey, &key, &error)) return error;
  }
  if (plan.builds.empty()) return "no game build given (--game VERSION FOLDER)";
  // Builds are checked in order, so the message names the first unusable or out-of-order one.
  for (std::size_t i = 0; i < plan.builds.size(); ++i) {
    const GameBuild& build = plan.builds[i];
    if (build.version.IsZero()) return "version 0.0.0.0 cannot be released: the engine reads it as no version";
    // Equal versions fail too: each must be strictly greater than the one before.
    if (i > 0 && !CVersion::IsLess(plan.builds[i - 1].version, build.version)) {
      return "version " + build.versionText + " does not increase after " + plan.builds[i - 1].versionText +
             ": list the game builds oldest first, each version above the one before";
    }
    if (i == 0 && build.format != PatchFormat::kZip) {
      return "the base patch of version " + build.versionText + " must be a zip archive";
    }
    const std::string problem = CheckBuild(build);
    if (!problem.empty()) return problem;
  }
  return std::string();
}

PlanResult ParseReleaseArguments(const std::vector<std::string>& args) {
  PlanResult result;
  ReleasePlan& plan = result.plan;
  std::vector<std::pair<std::string, std::string>> formats;
  // fail records the message and returns a copy of the result, whose plan may be only half filled.
  auto fail = [&result](const std::string& message) {
    result.error = message;
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // need(count) is true when count more arguments follow the option, so a trailing option with
    // no value falls through to the unknown-argument message.
    auto need = [&](std::size_t count) { return i + count < args.size(); };
    if (arg == "--out" && need(1)) {
      plan.outFolder = args[++i];
    } else if (arg == "--name" && need(1)) {
      plan.productName = args[++i];
    } else if (arg == "--server-archive" && need(1)) {
      plan.serverArchive = args[++i];
    } else if (arg == "--7z-command" && need(1)) {
      plan.sevenZipCommand = args[++i];
    } else if (arg == "--chunked") {
      plan.chunked = true;
    } else if (arg == "--chunked-flat") {
      // As releases were written before paged manifests: flat ones only.
      plan.chunked = true;
      plan.chunkedPages = false;
    } else if (arg == "--sign-key" && need(1)) {
      plan.signKey = args[++i];
    } else if (arg == "--code-page" && need(1)) {
      const std::string text = args[++i];
      // At most five digits keeps atoi within int; 0 passes here, but CheckReleasePlan refuses it
      // as unknown.
      if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return fail("\"" + text + "\" is not a code page number (such as 936 or 1252)");
      }
      plan.codePage = std::atoi(text.c_str());
    } else if (arg == "--game" && need(2)) {
      GameBuild build;
      const std::string text = args[++i];
      if (!ParseStrictVersion(text, &build.version)) {
        return fail("\"" + text + "\" is not a version: write four numbers joined by dots, such as 1.0.0.2");
      }
      build.versionText = build.version.Format();
      build.folder = args[++i];
      plan.builds.push_back(build);
    } else if (arg == "--archive" && need(2)) {
      // --archive pairs are only stored here and applied after the loop, so they may come before
      // the --game they name.
      formats.emplace_back(args[i + 1], args[i + 2]);
      i += 2;
    } else {
      return fail("unknown or incomplete argument \"" + arg + "\"");
    }
  }
  for (const auto& [versionText, format] : formats) {
    CVersion version;
    if (!ParseStrictVersion(versionText, &version)) return fail("\"" + versionText + "\" is not a version");
    GameBuild* target = nullptr;
    for (GameBuild& build : plan.builds) {
      // Two IsLess tests make an equality test. With duplicate versions the last match wins, and
      // CheckReleasePlan then refuses the duplicate anyway.
      if (!CVersion::IsLess(build.version, version) && !CVersion::IsLess(version, build.version)) target = &build;
    }
    if (!target) return fail("--archive names version " + versionText + ", which no --game gives");
    if (format == "zip") {
      target->format = PatchFormat::kZip;
    } else if (format == "7z") {
      target->format = PatchFormat::kSevenZip;
    } else {
      return fail("unknown archive format \"" + format + "\" (zip or 7z)");
    }
  }
  // The plan is checked only when parsing succeeded, and its first problem becomes the error.
  result.error = CheckReleasePlan(plan);
  return result;
}
