#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/auth/CloudSignIn.h"
#include "platform/firestore/DocumentBackend.h"
#include "platform/auth/FirebaseAuth.h"

namespace platform::firebase {
namespace {

class CloudSignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previous = engine::Paths::PersistentDataPath();
    engine::ResetRegistry::ResetAll();
  }
  void TearDown() override {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(_previous);
  }
  static std::string SignedIn() {
    auto user = FirebaseAuth::Instance().CurrentUser();
    return user ? user->userId : std::string();
  }

  engine::TempDir dir{"cloud-sign-in-test"};
  std::filesystem::path _previous;
};

TEST_F(CloudSignInTest, AnEmbeddedInstallationKeepsOneAnonymousIdPerDataFolder) {
  engine::Paths::SetPersistentDataPath(dir / "a");
  std::string error;
  ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error)) << error;
  const std::string first = SignedIn();
  EXPECT_TRUE(IsValidDocumentName(first));

  FirebaseAuth::Instance().SignOut();
  ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error));
  EXPECT_EQ(SignedIn(), first);

  engine::Paths::SetPersistentDataPath(dir / "b");
  ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error));
  EXPECT_NE(SignedIn(), first);

  // A damaged account file is replaced by a new account rather than stopping the start.
  engine::Paths::SetPersistentDataPath(dir / "c");
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "c" / CloudSignIn::kAccountFile,
                                                  std::string_view(R"({"embedded": {"uid": "../x"}})")));
  ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error));
  EXPECT_TRUE(IsValidDocumentName(SignedIn()));
}

}  // namespace
}  // namespace platform::firebase
