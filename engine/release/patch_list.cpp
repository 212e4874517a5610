#include "release/patch_list.h"

#include <windows.h>

#include <cstdlib>
#include <memory>

#include "config/engine_config.h"
#include "game/game_path.h"
#include "codecs/ascii_case.h"
#include "release/patch_name.h"
#include "release/release_signature.h"
#include "resscript/res_interfaces.h"
#include "resscript/res_ptr.h"

namespace {

constexpr char kServerVersionFile[] = "serverver.dat";
constexpr char kChecksumListFile[] = "md5filesdata.dat";
constexpr char kPatchFolder[] = "update\\";

std::string Member(IResObject* object, const char* name) {
  const char* value = object->GetString(name);
  return value ? value : "";
}

uint32_t Crc32FromText(const std::string& text) {
  return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// A size member of a signed release: decimal digits only, else 0 (none).
uint64_t SizeMember(IResObject* object, const char* name) {
  const std::string value = Member(object, name);
  if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::strtoull(value.c_str(), nullptr, 10);
}

bool IsFileChild(IResObject* child) {
  const char* name = child ? child->GetName() : nullptr;
  return name && lstrcmpiA(name, "FILE") == 0;
}

// A SHA-256 member of a signed release, in the form the digests are compared in.
std::string Sha256Member(IResObject* object, const char* name) {
  const std::string value = Member(object, name);
  return release_signature::IsHex64(value) ? AsciiLower(value) : std::string();
}

// A signed release names the digest of every archive it lists: the base
// patch, each step and the checksum list. The signature covers the script,
// these digests carry it over to the archives.
bool HasEveryDigest(IResObject* root) {
  if (Member(root, "FIRST_PATCH_BQ").empty() || Sha256Member(root, "FIRST_PATCH_BQ_SHA256").empty()) return false;
  if (Sha256Member(root, "MD5FILESDATA_SHA256").empty()) return false;
  IResObject* updates = root->FindChild("Update");
  for (int i = 0; updates && i < updates->GetChildCount(); ++i) {
    IResObject* child = updates->GetChild(i);
    if (IsFileChild(child) && Sha256Member(child, "SHA256").empty()) return false;
  }
  return true;
}

// The manifests of a chunked release. Each names its SHA-256 and size
// whether the release is signed or not (with a key, the signature covers
// them as it covers the patches' digests); an entry without them, or whose
// source would reach outside the game folder, is not taken.
std::vector<ChunkManifestRef> ChunkManifestsOf(IResObject* root, const char* childName) {
  std::vector<ChunkManifestRef> manifests;
  IResObject* chunks = root->FindChild(childName);
  for (int i = 0; chunks && i < chunks->GetChildCount(); ++i) {
    IResObject* child = chunks->GetChild(i);
    if (!IsFileChild(child)) continue;
    ChunkManifestRef manifest;
    manifest.version.Parse(Member(child, "VER").c_str());
    manifest.src = Member(child, "SRC");
    manifest.sha256 = Sha256Member(child, "SHA256");
    manifest.size = SizeMember(child, "SIZE");
    if (manifest.version.IsZero() || !IsInsideGameFolder(manifest.src) || manifest.sha256.empty() || manifest.size == 0)
      continue;
    manifests.push_back(manifest);
  }
  return manifests;
}

}  // namespace

bool IsReadableServerScript() {
  ResPtr<IResMgr> manager(libCreateResMgr());
  if (!manager) return false;
  ResPtr<IResScript> script(manager->LoadScriptFile(kServerVersionFile, 0, 1));
  return script && script->GetRoot() != nullptr;
}

CPatch MakePatch(const std::string& src, const std::string& des, uint32_t crc32, const std::string& localFolder) {
  CPatch patch;
  const PatchVersions versions = ParsePatchVersions(src);
  patch.fromVersion = versions.from;
  patch.toVersion = versions.to;
  patch.src = src;
  patch.des = des;
  patch.crc32 = crc32;
  patch.localFolder = localFolder;
  return patch;
}

int CPatchList::Load(bool requireDigests) {
  firstPatchName = engine_config::ReadFirstPatchName();
  firstPatchCrc32 = engine_config::ReadFirstPatchCrc32();

  ResPtr<IResMgr> manager(libCreateResMgr());
  if (!manager) {
    OutputDebugStringA("libCreateResMgr() error\r\n");
    return 0;
  }
  ResPtr<IResScript> script(manager->LoadScriptFile(kServerVersionFile, 0, 1));
  IResObject* root = script ? script->GetRoot() : nullptr;
  if (!root) return 0;
  if (requireDigests && !HasEveryDigest(root)) return kLoadRefused;
  // Without a key the digests are not used: the release is read as always.
  auto digest = [requireDigests](IResObject* object, const char* name) {
    return requireDigests ? Sha256Member(object, name) : std::string();
  };
  // Sizes, where a signed release lists them (older signed releases do not).
  auto size = [requireDigests](IResObject* object, const char* name) {
    return requireDigests ? SizeMember(object, name) : 0;
  };

  serverVersion.Parse(Member(root, "CurVer").c_str());
  // A signed release older than the installed game is a replay: taking it
  // would lower CurVer and fetch the newer patches again next time.
  if (requireDigests && CVersion::IsLess(serverVersion, localVersion)) return kLoadOlder;
  patches.clear();
  chunkManifests = ChunkManifestsOf(root, "Chunks");
  chunkPageRoots = ChunkManifestsOf(root, "ChunkPages");
  readyPatches = 0;

  if (!firstPatchName.empty()) {
    const std::string name = Member(root, "FIRST_PATCH_BQ");
    const std::string crcText = Member(root, "FIRST_PATCH_BQ_CRC32");
    const std::string version = Member(root, "FIRST_PATCH_BQ_VER");
    std::string sha256;  // of the base patch named by this server
    uint64_t bytes = 0;
    // A server name that would reach outside the game folder is not taken:
    // nothing of it is recorded, as if the server named no first patch.
    if (!name.empty() && IsInsideGameFolder(name)) {
      firstPatchCrc32 = Crc32FromText(crcText);
      firstPatchName = name;
      localVersion.Parse(version.c_str());
      engine_config::WriteCurVer(version);
      engine_config::WriteFirstPatch(name, crcText);
      sha256 = digest(root, "FIRST_PATCH_BQ_SHA256");
      bytes = size(root, "FIRST_PATCH_BQ_SIZE");
    }
    // Names that would reach outside the game folder are never fetched; with
    // a signed release, neither is a base patch the signed script does not
    // name (nothing would check it).
    if (IsInsideGameFolder(firstPatchName) && (!requireDigests || !sha256.empty())) {
      patches.push_back(MakePatch(firstPatchName, "firstpatch", firstPatchCrc32, kPatchFolder));
      patches.back().sha256 = sha256;
      patches.back().size = bytes;
    }
  }

  IResObject* updates = root->FindChild("Update");
  if (!updates) return 0;
  for (int i = 0; i < updates->GetChildCount(); ++i) {
    IResObject* child = updates->GetChild(i);
    if (!IsFileChild(child)) continue;
    const std::string src = Member(child, "SRC");
    if (!IsInsideGameFolder(src)) continue;  // never written outside "update\\"
    CPatch patch = MakePatch(src, Member(child, "DES"), Crc32FromText(Member(child, "CRC32")), kPatchFolder);
    patch.sha256 = digest(child, "SHA256");
    patch.size = size(child, "SIZE");
    patch.listedSize = SizeMember(child, "SIZE");
    if (CVersion::IsAtLeastEach(patch.fromVersion, serverVersion)) continue;
    if (CVersion::IsLess(localVersion, patch.toVersion)) patches.push_back(patch);
  }

  if (IResObject* programs = root->FindChild("gameprog")) {
    for (int i = 0; i < programs->GetChildCount(); ++i) {
      IResObject* child = programs->GetChild(i);
      if (IsFileChild(child)) programFiles.push_back(Member(child, "NAME"));
    }
  }

  // The checksum list comes with every update that changes the game: a step
  // to a newer version, a check of every file, and also an installation
  // through the base patch alone (a release of one version brings the game
  // straight to the server's version, and its files are checked against the
  // list like those of any update). A game without its list is current but
  // cannot be checked: the list is fetched for it too.
  const bool installing = !patches.empty() && patches.front().des == "firstpatch";
  const bool listMissing = GetFileAttributesA(kChecksumListFile) == INVALID_FILE_ATTRIBUTES;
  if (CVersion::IsLess(localVersion, serverVersion) || fetchChecksumList || installing || listMissing) {
    DeleteFileA(kChecksumListFile);
    patches.push_back(MakePatch(kChecksumListFile, "md5filesdata", 0, ""));
    patches.back().sha256 = digest(root, "MD5FILESDATA_SHA256");
    patches.back().size = size(root, "MD5FILESDATA_SIZE");
  }

  if (!patches.empty()) {
    baseUrls.clear();
    baseUrls.push_back(engine_config::ReadServerBaseUrl(""));
    const std::string second = engine_config::ReadServerBaseUrl2("");
    if (!second.empty()) baseUrls.push_back(second);
  }
  return 1;
}
