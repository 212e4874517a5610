/*
 * Builds "serverver.dat" from a ServerVersionContent through the resource-script manager: string
 * members on the root, an "Update" child with one FILE per patch, a "gameprog" child with one FILE
 * per program name, then "Chunks" and "ChunkPages" children when they have entries, and finally
 * saves the script to path. Numbers are written as decimal strings, and each member held in a
 * string that is empty is left out.
 */
#include "tools/release-builder/server_version_script.h"

#include <utility>

#include "resscript/res_interfaces.h"
#include "resscript/res_ptr.h"

bool WriteServerVersionScript(const ServerVersionContent& content, const std::string& path, std::string* error) {
  ResPtr<IResMgr> mgr(libCreateResMgr());
  if (!mgr) {
    *error = "the resource-script manager could not be created";
    return false;
  }
  ResPtr<IResScript> script(mgr->CreateScript(0));
  // A null script and a script without a root are refused alike.
  IResObject* root = script ? script->GetRoot() : nullptr;
  if (!root) {
    *error = "an empty resource script could not be created";
    return false;
  }
  root->SetString("CurVer", content.curVer.c_str());
  root->SetString("FIRST_PATCH_BQ", content.firstPatch.c_str());
  // The CRC is written in decimal, so 4294967295 becomes "4294967295".
  root->SetString("FIRST_PATCH_BQ_CRC32", std::to_string(content.firstPatchCrc32).c_str());
  root->SetString("FIRST_PATCH_BQ_VER", content.firstPatchVer.c_str());
  // Members of signed releases: an engine without the key stores and ignores them.
  if (!content.firstPatchSha256.empty()) root->SetString("FIRST_PATCH_BQ_SHA256", content.firstPatchSha256.c_str());
  if (!content.checksumListSha256.empty()) {
    root->SetString("MD5FILESDATA_SHA256", content.checksumListSha256.c_str());
  }
  // Their sizes: a keyed engine cuts a longer download short.
  if (!content.firstPatchSize.empty()) root->SetString("FIRST_PATCH_BQ_SIZE", content.firstPatchSize.c_str());
  if (!content.checksumListSize.empty()) root->SetString("MD5FILESDATA_SIZE", content.checksumListSize.c_str());

  // "Update" and "gameprog" are written even when they have no entries, unlike the chunk children
  // below.
  IResObject* update = root->InsertChild(-1);
  update->SetName("Update", nullptr);
  for (const PatchEntry& patch : content.updates) {
    IResObject* file = update->InsertChild(-1);
    file->SetName("FILE", nullptr);
    file->SetString("SRC", patch.src.c_str());
    // The writer sets DES to "patch" for every step patch.
    file->SetString("DES", patch.des.c_str());
    file->SetString("CRC32", std::to_string(patch.crc32).c_str());
    if (!patch.sha256.empty()) file->SetString("SHA256", patch.sha256.c_str());
    if (!patch.size.empty()) file->SetString("SIZE", patch.size.c_str());
  }
  IResObject* programs = root->InsertChild(-1);
  programs->SetName("gameprog", nullptr);
  for (const std::string& name : content.programFiles) {
    IResObject* file = programs->InsertChild(-1);
    file->SetName("FILE", nullptr);
    file->SetString("NAME", name.c_str());
  }
  // Chunked releases: engines that do not know a child skip it. "Chunks"
  // names the flat manifests (read by every engine that knows chunks),
  // "ChunkPages" the roots of the paged ones (read by engines that know pages).
  const std::pair<const char*, const std::vector<ChunkManifestEntry>*> children[] = {
      {"Chunks", &content.chunkManifests}, {"ChunkPages", &content.chunkPageRoots}};
  // The pairs keep each child's name next to its entries, so one loop writes both children with
  // the same FILE layout.
  for (const auto& [name, entries] : children) {
    if (entries->empty()) continue;
    IResObject* child = root->InsertChild(-1);
    child->SetName(name, nullptr);
    for (const ChunkManifestEntry& entry : *entries) {
      IResObject* file = child->InsertChild(-1);
      file->SetName("FILE", nullptr);
      file->SetString("VER", entry.version.c_str());
      file->SetString("SRC", entry.src.c_str());
      file->SetString("SHA256", entry.sha256.c_str());
      file->SetString("SIZE", entry.size.c_str());
    }
  }
  // A failed save is the only write error reported; the return values of the SetString calls are
  // not checked.
  if (!script->SaveText(path.c_str(), 1)) {
    *error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}
