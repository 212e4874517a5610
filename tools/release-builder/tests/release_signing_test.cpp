// Signed releases: keygen, --sign-key, and what a signed release adds (the
// SHA-256 members of "serverver.dat" and "serverver.sig"), read back with the
// resource-script loader and checked with OpenSSL directly; and the key files
// the builder refuses.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "handles/openssl_handles.h"
#include "tools/release-builder/release_cli.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "release/release_signature.h"
#include "tools/release-builder/release_writer.h"
#include "resscript/res_interfaces.h"

namespace {

namespace fs = std::filesystem;

std::string Sha256Hex(const std::string& bytes) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), value, &length, EVP_sha256(), nullptr), 1);
  return release_signature::HexOf(value, length);
}

// keygen into root/<name>.pem and root/<name>.pub; returns the public key's hex.
std::string Keygen(const reltest::ScratchFolder& root, const std::string& name) {
  std::ostringstream out, err;
  const int code = RunReleaseBuilder(
      {"keygen", "--private", root.Path(name + ".pem"), "--public", root.Path(name + ".pub")}, out, err);
  EXPECT_EQ(code, kReleaseWritten) << err.str();
  // The public key is printed, the private key never.
  EXPECT_EQ(out.str().find("PRIVATE"), std::string::npos) << out.str();
  EXPECT_EQ(err.str().find("PRIVATE"), std::string::npos) << err.str();
  std::string hex = reltest::ReadFile(root.Path(name + ".pub"));
  if (!hex.empty() && hex.back() == '\n') hex.pop_back();
  EXPECT_TRUE(release_signature::IsHex64(hex)) << hex;
  EXPECT_NE(out.str().find("RELEASE_PUBLIC_KEY=" + hex), std::string::npos) << out.str();
  return hex;
}

TEST(ReleaseKeygen, WritesAnOwnerOnlyPrivateKeyAndNeverOverwrites) {
  reltest::ScratchFolder root;
  Keygen(root, "release");
  EXPECT_NE(reltest::ReadFile(root.Path("release.pem")).find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
#ifndef _WIN32
  const fs::perms perms = fs::status(root.Path("release.pem")).permissions();
  EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
  const std::string before = reltest::ReadFile(root.Path("release.pem"));
  std::ostringstream out, err;
  EXPECT_EQ(RunReleaseBuilder({"keygen", "--private", root.Path("release.pem"), "--public", root.Path("other.pub")},
                              out, err),
            kReleaseRefused);
  EXPECT_NE(err.str().find("exists already"), std::string::npos) << err.str();
  EXPECT_EQ(reltest::ReadFile(root.Path("release.pem")), before);
  EXPECT_FALSE(reltest::Exists(root.Path("other.pub")));
}

TEST(SignedRelease, ListsTheSha256OfEveryArchiveAndSignsTheScriptAsServed) {
  const std::string sevenZip = reltest::SevenZipProgram();
#ifndef _WIN32
  if (sevenZip.empty()) GTEST_SKIP() << "the 7-Zip program (package 7zip) is not installed";
#endif
  reltest::ScratchFolder root;
  const std::string publicKey = Keygen(root, "release");
  const std::string otherKey = Keygen(root, "other");
  ReleasePlan plan = reltest::FixturePlan(root, std::string());  // zip steps: readable in both trees
  plan.signKey = root.Path("release.pem");
  const ReleaseResult result = WriteRelease(plan);
  ASSERT_TRUE(result.ok) << result.error;

  const std::string folder = root.Path("x-server");
  ASSERT_TRUE(reltest::ExtractArchive(sevenZip, root.Path("release/serverBQ.zip"), folder));
  const reltest::FileMap server = reltest::ReadTree(folder);
  ASSERT_EQ(server.size(), 2u);
  const std::string& script = server.at("serverver.dat");
  const std::string& signature = server.at("serverver.sig");
  EXPECT_EQ(script.find("SHA256"), std::string::npos) << "stored enciphered";
  EXPECT_TRUE(release_signature::Verify(publicKey, script, signature));
  EXPECT_FALSE(release_signature::Verify(otherKey, script, signature));
  std::string tampered = script;
  tampered[tampered.size() / 2] ^= 1;
  EXPECT_FALSE(release_signature::Verify(publicKey, tampered, signature));

  std::unique_ptr<IResMgr, int (*)(IResMgr*)> mgr(libCreateResMgr(), [](IResMgr* m) { return m->Release(); });
  IResScript* loaded = mgr->LoadScriptFile((folder + "/serverver.dat").c_str(), 0, 1);
  ASSERT_NE(loaded, nullptr);
  std::unique_ptr<IResScript, int (*)(IResScript*)> guard(loaded, [](IResScript* s) { return s->Release(); });
  IResObject* top = loaded->GetRoot();
  auto digestOf = [&root](const std::string& name) {
    return Sha256Hex(reltest::ReadFile(root.Path("release/" + name)));
  };
  // Sizes as the files have them: a keyed engine cuts a longer download.
  auto sizeOf = [&root](const std::string& name) {
    return std::to_string(reltest::ReadFile(root.Path("release/" + name)).size());
  };
  auto member = [](IResObject* object, const char* name) {
    const char* value = object->GetString(name);
    return std::string(value ? value : "(missing)");
  };
  EXPECT_EQ(std::string(top->GetString("FIRST_PATCH_BQ_SHA256")), digestOf(top->GetString("FIRST_PATCH_BQ")));
  EXPECT_EQ(std::string(top->GetString("MD5FILESDATA_SHA256")), digestOf("md5filesdata.dat"));
  EXPECT_EQ(member(top, "FIRST_PATCH_BQ_SIZE"), sizeOf(top->GetString("FIRST_PATCH_BQ")));
  EXPECT_EQ(member(top, "MD5FILESDATA_SIZE"), sizeOf("md5filesdata.dat"));
  IResObject* update = top->FindChild("Update");
  ASSERT_NE(update, nullptr);
  ASSERT_EQ(update->GetChildCount(), 2);
  for (int i = 0; i < update->GetChildCount(); ++i) {
    IResObject* file = update->GetChild(i);
    ASSERT_NE(file->GetString("SHA256"), nullptr);
    EXPECT_EQ(std::string(file->GetString("SHA256")), digestOf(file->GetString("SRC")));
    EXPECT_EQ(member(file, "SIZE"), sizeOf(file->GetString("SRC")));
  }
}

// Key files that are not an Ed25519 private key in PEM form.
struct KeyRefusal {
  const char* label;
  std::string (*make)(const reltest::ScratchFolder& root);  // writes the key file, returns its path
  const char* message;
};

std::string WritePem(const reltest::ScratchFolder& root, int type, bool publicOnly) {
  EvpKeyContext context(EVP_PKEY_CTX_new_id(type, nullptr));
  EvpKey key;
  EXPECT_TRUE(context && EVP_PKEY_keygen_init(context.get()) == 1 && EVP_PKEY_keygen(context.get(), key.out()) == 1);
  MemoryBio pem(BIO_new(BIO_s_mem()));
  EXPECT_EQ(publicOnly ? PEM_write_bio_PUBKEY(pem.get(), key.get())
                       : PEM_write_bio_PrivateKey(pem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr),
            1);
  char* bytes = nullptr;
  const long size = BIO_get_mem_data(pem.get(), &bytes);
  const std::string path = root.Path("key.pem");
  reltest::WriteFile(path, std::string(bytes, static_cast<size_t>(size)));
  return path;
}

class KeyRefusals : public ::testing::TestWithParam<KeyRefusal> {};

TEST_P(KeyRefusals, ExitWithTheRefusalCodeAMessageAndNoRelease) {
  reltest::ScratchFolder root;
  reltest::MakeGame(root.Path("v1"), reltest::GameVersion(1));
  const std::string key = GetParam().make(root);
  std::ostringstream out, err;
  const int code =
      RunReleaseBuilder({"--out", root.Path("out"), "--game", "1.0.0.1", root.Path("v1"), "--sign-key", key}, out, err);
  EXPECT_EQ(code, kReleaseRefused) << err.str();
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
  EXPECT_FALSE(reltest::Exists(root.Path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeyRefusals,
    ::testing::Values(
        KeyRefusal{"Text",
                   [](const reltest::ScratchFolder& root) {
                     reltest::WriteFile(root.Path("key.pem"), "not a key\n");
                     return root.Path("key.pem");
                   },
                   "is not an Ed25519 private key"},
        KeyRefusal{"PublicKeyHex",
                   [](const reltest::ScratchFolder& root) {
                     Keygen(root, "pair");
                     return root.Path("pair.pub");
                   },
                   "is not an Ed25519 private key"},
        KeyRefusal{"Ed25519PublicPem",
                   [](const reltest::ScratchFolder& root) { return WritePem(root, EVP_PKEY_ED25519, true); },
                   "is not an Ed25519 private key"},
        KeyRefusal{"X25519PrivatePem",
                   [](const reltest::ScratchFolder& root) { return WritePem(root, EVP_PKEY_X25519, false); },
                   "is not an Ed25519 private key"},
        KeyRefusal{"Missing", [](const reltest::ScratchFolder& root) { return root.Path("none.pem"); },
                   "cannot read the signing key"}),
    [](const ::testing::TestParamInfo<KeyRefusal>& info) { return std::string(info.param.label); });

}  // namespace
