/*
 * Seals a secret and checks that it opens only when the text is unaltered and the key is the one
 * it was sealed with. The key lives under the persistent data path, so the fixture points that
 * path at a temporary directory and restores it afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/keystore/KeyStore.h"

namespace platform::keystore {
namespace {

class KeyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir / "a");
  }
  void TearDown() override { engine::Paths::SetPersistentDataPath(_previous); }

  engine::TempDir dir{"keystore-test"};
  std::filesystem::path _previous;
};

TEST_F(KeyStoreTest, ASealedSecretOpensOnlyUnchangedAndUnderItsOwnKey) {
  const std::string secret = "token-3f9a-secret";
  const std::string sealed = KeyStore::Seal(secret);
  EXPECT_EQ(sealed.find(secret), std::string::npos);
  EXPECT_NE(sealed, KeyStore::Seal(secret)) << "a fresh nonce every time";
  EXPECT_EQ(KeyStore::Open(sealed), secret);
  EXPECT_EQ(KeyStore::Open(KeyStore::Seal("")), "");

  struct stat info {};
  ASSERT_EQ(stat(KeyStore::KeyPath().c_str(), &info), 0);
  // Masked to the permission bits: only the owner may read or write the key file.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  std::string tampered = sealed;
  // Picks whichever letter is not there already, so the text really changes.
  tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
  for (const std::string& text : {tampered, sealed.substr(0, sealed.size() - 4), std::string("v1:"),
                                  std::string("plain text"), secret}) {
    EXPECT_FALSE(KeyStore::Open(text)) << text;
  }
  // Another installation's key opens nothing of this one.
  engine::Paths::SetPersistentDataPath(dir / "b");
  // Sealing something here first puts a key of its own into directory b.
  KeyStore::Seal("b's own");
  EXPECT_FALSE(KeyStore::Open(sealed));
}

}  // namespace
}  // namespace platform::keystore
