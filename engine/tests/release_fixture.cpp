/*
 * Builds the files of a test release: zip archives, their CRC-32 and MD5 digests, the server
 * version script, and the checksum and deletion lists as fixed-size records. The functions share
 * no state; tests combine them, for instance by taking Crc32Of of a written archive into a
 * ServerPatch before calling WriteServerVersionFile.
 */
#include "tests/release_fixture.h"

#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "digest/file_digest.h"
#include "resscript/res_interfaces.h"

namespace enginetest {

bool WriteZip(const std::string& path, const ZipEntries& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  // Once one step fails, `ok &&` skips every later write, but the loop still runs and zipClose
  // still runs, so the file is always closed; an empty entry list gives an archive with no
  // entries.
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info = {};
    ok = ok && zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

uint32_t Crc32Of(const std::string& bytes) {
  // zlib's crc32 seeded with 0 gives the plain CRC-32 of the bytes, the value the version file's
  // CRC32 fields hold.
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string Md5Of(const std::string& bytes) { return Md5HexOfBytes(bytes.data(), bytes.size()); }

bool WriteServerVersionFile(const std::string& path, const ServerVersion& version) {
  IResMgr* manager = libCreateResMgr();
  IResScript* script = manager->CreateScript(1000);
  IResObject* root = script->GetRoot();
  root->SetString("CurVer", version.curVer.c_str());
  root->SetString("FIRST_PATCH_BQ", version.firstPatch.c_str());
  root->SetString("FIRST_PATCH_BQ_CRC32", std::to_string(version.firstPatchCrc32).c_str());
  root->SetString("FIRST_PATCH_BQ_VER", version.firstPatchVer.c_str());
  IResObject* updates = root->InsertChild(-1);
  updates->SetName("Update", "");
  for (const ServerPatch& patch : version.updates) {
    IResObject* file = updates->InsertChild(-1);
    file->SetName("FILE", "");
    file->SetString("SRC", patch.src.c_str());
    // DES repeats SRC, so every patch is written under its own name.
    file->SetString("DES", patch.src.c_str());
    file->SetString("CRC32", std::to_string(patch.crc32).c_str());
  }
  IResObject* programs = root->InsertChild(-1);
  programs->SetName("gameprog", "");
  for (const std::string& name : version.programs) {
    IResObject* file = programs->InsertChild(-1);
    file->SetName("file", "");  // names compare in upper case
    file->SetString("NAME", name.c_str());
  }
  // The "Chunks" child is left out entirely when there are no manifests, rather than written
  // empty.
  if (!version.manifests.empty()) {
    IResObject* manifests = root->InsertChild(-1);
    manifests->SetName("Chunks", "");
    for (const ServerManifest& manifest : version.manifests) {
      IResObject* file = manifests->InsertChild(-1);
      file->SetName("FILE", "");
      file->SetString("VER", manifest.ver.c_str());
      file->SetString("SRC", manifest.src.c_str());
      file->SetString("SHA256", manifest.sha256.c_str());
      file->SetString("SIZE", manifest.size.c_str());
    }
  }
  // The script and the manager are released whatever SaveText returned; only its result decides
  // the return value.
  const bool saved = script->SaveText(path.c_str(), 1) != 0;
  script->Release();
  manager->Release();
  return saved;
}

std::string ChecksumListBytes(const std::vector<ChecksumEntry>& entries) {
  std::string bytes;
  for (const ChecksumEntry& entry : entries) {
    std::string record(76, '\0');
    // Longer keys or digests are cut to 32 bytes; byte 32 and every byte not written stay zero.
    std::memcpy(&record[0], entry.key.data(), std::min<size_t>(entry.key.size(), 32));
    std::memcpy(&record[33], entry.contentMd5.data(), std::min<size_t>(entry.contentMd5.size(), 32));
    record[73] = entry.takesPart ? 1 : 0;
    bytes += record;
  }
  return bytes;
}

std::string DeletionListBytes(const std::vector<std::string>& paths) {
  std::string bytes;
  for (const std::string& path : paths) {
    std::string record(256, '\0');
    // At most 255 bytes of a path are copied, so each 256-byte record ends in at least one zero
    // byte; two paths give 512 bytes.
    std::memcpy(&record[0], path.data(), std::min<size_t>(path.size(), 255));
    bytes += record;
  }
  return bytes;
}

}  // namespace enginetest
