#include "platform/linux/file_keychain.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "base/codec.hpp"
#include "base/fake_clock.hpp"
#include "pairing/tls_identity_manager.hpp"
#include "platform/linux/json_defaults_file.hpp"
#include "file_mode.hpp"
#include "temp_dir.hpp"

namespace orvane {
namespace {

using test::modeOf;
using orvane::testing::TempDir;

const Bytes tlsTag = toBytes(TLSIdentityManager::keyTag);

class FileKeychainTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return tmp.path() / "Orvane" / "keychain"; }
  FileKeychain reopen() const { return FileKeychain(folder()); }

  void expectPrivateModes() const {
    EXPECT_EQ(modeOf(folder()), 0700);
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      SCOPED_TRACE(entry.path().filename().string());
      EXPECT_EQ(modeOf(entry.path()), 0600);
    }
  }

  TempDir tmp;
};

TEST_F(FileKeychainTest, KeysSurviveReopeningUnderTheirTagInCreationOrder) {
  Bytes tagged, untagged;
  {
    FileKeychain keychain(folder());
    auto key = keychain.createPrivateKey(tlsTag);
    ASSERT_TRUE(key.has_value()) << key.error();
    tagged = key->publicKeyRaw();
    auto other = crypto::EcPrivateKey::generate();
    ASSERT_TRUE(other.has_value());
    ASSERT_TRUE(keychain.addPrivateKey({}, *other).has_value());
    untagged = other->publicKeyRaw();
  }
  expectPrivateModes();
  std::size_t pemFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    std::ifstream in(entry.path());
    std::string firstLine;
    std::getline(in, firstLine);
    if (firstLine == "-----BEGIN PRIVATE KEY-----") ++pemFiles;  // PKCS#8
  }
  EXPECT_EQ(pemFiles, 2u);

  FileKeychain keychain = reopen();
  auto found = keychain.findPrivateKey(tlsTag);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->publicKeyRaw(), tagged);
  EXPECT_TRUE(found->sign(toBytes("probe")).has_value());
  EXPECT_FALSE(keychain.findPrivateKey(toBytes("another tag")).has_value());

  auto all = keychain.allPrivateKeys();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].publicKeyRaw(), tagged);
  EXPECT_EQ(all[1].publicKeyRaw(), untagged);

  keychain.deletePrivateKeys(tlsTag);
  EXPECT_FALSE(reopen().findPrivateKey(tlsTag).has_value());
  ASSERT_EQ(reopen().allPrivateKeys().size(), 1u);
  EXPECT_EQ(reopen().allPrivateKeys()[0].publicKeyRaw(), untagged);
}

TEST_F(FileKeychainTest, UnreadableKeyFilesAreSkipped) {
  FileKeychain keychain(folder());
  auto key = keychain.createPrivateKey(tlsTag);
  ASSERT_TRUE(key.has_value());
  std::string hexTag = codec::hexEncode(tlsTag);
  // Sorts before the real key, so a reader that stops at the first file would fail.
  std::ofstream(folder() / ("key-" + hexTag + "-0000.pem")) << "-----BEGIN PRIVATE KEY-----\ngarbage\n";
  std::filesystem::create_directory(folder() / ("key-" + hexTag + "-0001.pem"));
  std::ofstream(folder() / "notes.txt") << "not an item";

  auto found = reopen().findPrivateKey(tlsTag);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->publicKeyRaw(), key->publicKeyRaw());
  EXPECT_EQ(reopen().allPrivateKeys().size(), 1u);
}

TEST_F(FileKeychainTest, OneCertificatePerLabelUntilDeleted) {
  const Bytes first{0x30, 0x01, 0x01}, second{0x30, 0x01, 0x02};
  FileKeychain keychain(folder());
  EXPECT_FALSE(keychain.containsCertificate(first));
  EXPECT_EQ(keychain.addCertificate(first, "Orvane Local Identity"), keychainSuccess);
  EXPECT_EQ(keychain.addCertificate(second, "Orvane Local Identity"), keychainDuplicateItem);
  EXPECT_EQ(keychain.addCertificate(second, "Another label"), keychainSuccess);
  EXPECT_TRUE(reopen().containsCertificate(first));
  EXPECT_TRUE(reopen().containsCertificate(second));

  keychain.deleteCertificates("Orvane Local Identity");
  EXPECT_FALSE(reopen().containsCertificate(first));
  EXPECT_TRUE(reopen().containsCertificate(second));
  EXPECT_EQ(keychain.addCertificate(first, "Orvane Local Identity"), keychainSuccess);
  EXPECT_TRUE(reopen().containsCertificate(first));
  expectPrivateModes();
}

TEST_F(FileKeychainTest, GenericPasswordsAreKeptByServiceAndAccount) {
  FileKeychain keychain(folder());
  EXPECT_FALSE(keychain.genericPassword("com.orvane.app.mac", "tls-cert-der").has_value());
  EXPECT_EQ(keychain.setGenericPassword("com.orvane.app.mac", "tls-cert-der", {1, 2, 3}), keychainSuccess);
  EXPECT_EQ(keychain.setGenericPassword("com.orvane.app.mac", "tls-cert-der", {4, 5}), keychainSuccess);
  // Names that would run together without a separator stay apart.
  EXPECT_EQ(keychain.setGenericPassword("ab", "c", {7}), keychainSuccess);
  EXPECT_EQ(keychain.setGenericPassword("a", "bc", {8}), keychainSuccess);
  expectPrivateModes();

  FileKeychain reopened = reopen();
  EXPECT_EQ(reopened.genericPassword("com.orvane.app.mac", "tls-cert-der"), (Bytes{4, 5}));
  EXPECT_EQ(reopened.genericPassword("ab", "c"), Bytes{7});
  EXPECT_EQ(reopened.genericPassword("a", "bc"), Bytes{8});
  reopened.deleteGenericPassword("com.orvane.app.mac", "tls-cert-der");
  EXPECT_FALSE(reopen().genericPassword("com.orvane.app.mac", "tls-cert-der").has_value());
  EXPECT_EQ(reopen().genericPassword("ab", "c"), Bytes{7});
}

TEST_F(FileKeychainTest, MissingFolderReadsEmptyAndIsCreatedOnFirstWrite) {
  FileKeychain keychain(folder());
  EXPECT_TRUE(keychain.allPrivateKeys().empty());
  EXPECT_FALSE(keychain.containsCertificate({0x30}));
  EXPECT_FALSE(std::filesystem::exists(folder()));
  EXPECT_EQ(keychain.setGenericPassword("s", "a", {1}), keychainSuccess);
  EXPECT_EQ(modeOf(folder()), 0700);
}

TEST_F(FileKeychainTest, WriteFailureIsAStatusNotAnException) {
  std::ofstream(tmp.path() / "Orvane") << "a file where the folder should be";
  FileKeychain keychain(folder());
  EXPECT_EQ(keychain.setGenericPassword("s", "a", {1}), keychainIOError);
  EXPECT_EQ(keychain.addCertificate({0x30}, "label"), keychainIOError);
  auto key = keychain.createPrivateKey(tlsTag);
  ASSERT_FALSE(key.has_value());
  EXPECT_FALSE(key.error().empty());
}

TEST_F(FileKeychainTest, TlsIdentitySurvivesARestartOnRealFiles) {
  std::filesystem::path defaultsFile = tmp.path() / "config" / "Orvane" / "defaults.json";
  FakeClock clock;
  MacIdentity first;
  {
    TLSIdentityManager manager(std::make_shared<FileKeychain>(folder()),
                               std::make_shared<JsonDefaultsFile>(defaultsFile), clock);
    auto identity = manager.loadOrCreate();
    ASSERT_TRUE(identity.has_value()) << identity.error().description();
    first = *identity;
  }
  auto keychain = std::make_shared<FileKeychain>(folder());
  TLSIdentityManager manager(keychain, std::make_shared<JsonDefaultsFile>(defaultsFile), clock);
  auto again = manager.loadOrCreate();
  ASSERT_TRUE(again.has_value()) << again.error().description();
  EXPECT_EQ(again->certDER, first.certDER);
  EXPECT_EQ(again->secIdentity.privateKeyPkcs8, first.secIdentity.privateKeyPkcs8);
  EXPECT_EQ(keychain->allPrivateKeys().size(), 1u);
  EXPECT_TRUE(keychain->containsCertificate(first.certDER));
  expectPrivateModes();
}

}  // namespace
}  // namespace orvane
