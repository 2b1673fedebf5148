/*
 * Checks that an installation signs in under one lasting identity and gets a new one when its
 * stored files cannot be used. The embedded tests pass no connection, so the identity comes from
 * the account file in the data folder alone; the remote tests add a local HTTPS server that
 * answers the sign-up request. Each test plants a file, signs in, and looks at the current user,
 * the file now in place and the copies kept beside it. Signing out before a repeated start
 * matters, because the user must then come from storage and not from memory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/HttpsTestServer.h"
#include "engine/testing/TempDir.h"
#include "platform/auth/CloudSignIn.h"
#include "platform/firestore/DocumentBackend.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/keystore/KeyStore.h"

namespace platform::firebase {
namespace {

// The signed-in user and the data path are shared by the whole process, so both are reset around
// each test. The tests choose their own data folders below the temporary one.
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
  // Returns an empty string when nobody is signed in, which the checks on a valid document name
  // are meant to refuse.
  static std::string SignedIn() {
    auto user = FirebaseAuth::Instance().CurrentUser();
    return user ? user->userId : std::string();
  }

  // The copies a store kept beside `file` ("<name>.corrupt-<time>").
  static std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> kept;
    std::error_code ec;
    // With the error code the iterator does not throw: a folder that cannot be read gives an empty
    // list.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
      if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
        kept.push_back(entry.path());
    return kept;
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

  // Clears the user in memory, so the same id can come back only from what folder "a" holds.
  FirebaseAuth::Instance().SignOut();
  ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error));
  EXPECT_EQ(SignedIn(), first);

  // The user of folder "a" is still signed in here; the new folder must win over that and give
  // another id.
  engine::Paths::SetPersistentDataPath(dir / "b");
  ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error));
  EXPECT_NE(SignedIn(), first);

  // A damaged account file is replaced by a new account rather than stopping the start.
  engine::Paths::SetPersistentDataPath(dir / "c");
  // This file is sound JSON, but its uid is no valid document name, so the content and not the
  // syntax makes it unusable.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "c" / CloudSignIn::kAccountFile,
                                                  std::string_view(R"({"embedded": {"uid": "../x"}})")));
  ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error));
  EXPECT_TRUE(IsValidDocumentName(SignedIn()));
  // ... and the identity it replaced is kept beside it.
  const auto kept = KeptCopies(dir / "c" / CloudSignIn::kAccountFile);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(engine::FileSystem::ReadText(kept[0])->find("../x"), std::string::npos);
}

// Whatever is found in place of the account file, the start goes on with a new identity and
// nothing of the old file is lost: it is kept beside the new one.
TEST_F(CloudSignInTest, AnUnusableAccountFileIsKeptAsideBeforeANewIdentityReplacesIt) {
  // The first 40 characters end nine zeros after "OldPlayer", so even the copy that was cut short
  // can be recognised by that name.
  const std::string stored = R"({"embedded": {"uid": "OldPlayer0000000000000000000"}})";
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& outside)> make;
    // True where the planted file itself held the text. A FIFO has no content, and a kept link is
    // not followed to look for any.
    bool keptHoldsTheText;
  };
  const std::vector<Case> cases = {
      {"cut short", [&](auto& file, auto&) { engine::FileSystem::WriteFileAtomic(file, stored.substr(0, 40)); }, true},
      {"a byte flipped", [&](auto& file, auto&) {
         std::string flipped = stored;
         // The opening brace becomes a bracket, so the text no longer parses while the name in it
         // stays readable.
         flipped[0] = '[';
         engine::FileSystem::WriteFileAtomic(file, flipped);
       }, true},
      {"oversized", [&](auto& file, auto&) {
         // JSON allows trailing spaces, so the text still parses and its size alone is what rules
         // it out.
         engine::FileSystem::WriteFileAtomic(file, stored + std::string(70 * 1024, ' '));
       }, true},
      {"a FIFO", [](auto& file, auto&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
      {"a link out of the folder", [&](auto& file, auto& outside) {
         // The account behind the link is a usable one. It must be neither taken over nor changed,
         // which the last checks of the loop confirm.
         engine::FileSystem::WriteFileAtomic(outside, stored);
         std::filesystem::create_symlink(outside, file);
       }, false},
      {"a link to a device", [](auto& file, auto&) { std::filesystem::create_symlink("/dev/zero", file); }, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = dir / ("case" + std::to_string(n++));
    engine::FileSystem::CreateDirectories(folder);
    engine::Paths::SetPersistentDataPath(folder);
    const auto file = folder / CloudSignIn::kAccountFile;
    // The counter has already moved on, so folder "case0" goes with "outside1". The names need
    // only differ from case to case.
    const auto outside = dir / ("outside" + std::to_string(n));
    c.make(file, outside);
    std::string error;
    ASSERT_TRUE(CloudSignIn::SignInInstallation(nullptr, &error)) << error;
    EXPECT_TRUE(IsValidDocumentName(SignedIn()));
    const auto kept = KeptCopies(file);
    ASSERT_EQ(kept.size(), 1u);
    if (c.keptHoldsTheText) EXPECT_NE(engine::FileSystem::ReadText(kept[0])->find("OldPlayer"), std::string::npos);
    // An ordinary file must now stand where the FIFO or the link was, or the next start would meet
    // the same obstacle.
    EXPECT_EQ(engine::FileSystem::InspectStoreFile(folder, file), engine::FileSystem::StoreEntry::Regular);
    // Only the case with the link out of the folder creates this file.
    if (std::filesystem::exists(outside)) EXPECT_EQ(*engine::FileSystem::ReadText(outside), stored);
    FirebaseAuth::Instance().SignOut();
  }
}

// The server gives the same account id to each sign-up, so ids cannot tell a new account from a
// stored one. The tests count the requests instead.
class CloudSignInRemoteTest : public CloudSignInTest {
 protected:
  void SetUp() override {
    CloudSignInTest::SetUp();
    engine::Paths::SetPersistentDataPath(dir / "data");
    server.Route("/v1/accounts:signUp",
                 engine::TestRoute(200, R"({"localId": "Player0000000000000000000001", "idToken": "t-1"})"));
  }
  // Stands for a new start of the program: nobody is signed in, the connection is new, and just
  // the files of the data folder remain.
  bool Start(std::string* error) {
    CloudConnection remote(server.Url(""), server.CaFile());
    FirebaseAuth::Instance().SignOut();
    return CloudSignIn::SignInInstallation(&remote, error);
  }
  engine::HttpsTestServer server;
};

// A key file that is no key (cut short, a FIFO, a link to a device) cannot open the stored token:
// it is kept aside, a new key made, and the one new account made for it is the last.
TEST_F(CloudSignInRemoteTest, ADamagedKeyStoreMakesOneNewAccountNotOneAtEveryStart) {
  std::string error;
  ASSERT_TRUE(Start(&error)) << error;
  ASSERT_EQ(server.RequestCount(), 1u);
  const auto key = keystore::KeyStore::KeyPath();
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const std::vector<Case> cases = {
      {"cut short", [&] { engine::FileSystem::WriteFileAtomic(key, std::string_view("short")); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0); }},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", key); }},
  };
  std::size_t requests = server.RequestCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The earlier key must go first, because mkfifo and create_symlink fail on a path that exists.
    std::filesystem::remove(key);
    c.damage();
    ASSERT_TRUE(Start(&error)) << error;
    EXPECT_EQ(server.RequestCount(), requests + 1) << "the stored token opens no more: one new account";
    // The second start is the point of the test: it must open the token stored by the first with
    // the new key, and so send no request.
    ASSERT_TRUE(Start(&error)) << error;
    EXPECT_EQ(server.RequestCount(), requests + 1) << "the new account is kept from then on";
    EXPECT_EQ(engine::FileSystem::InspectStoreFile(key.parent_path(), key), engine::FileSystem::StoreEntry::Regular);
    requests = server.RequestCount();
  }
  // Three kinds of damage leave three copies of the key, and each also made the stored account
  // unreadable, so there are three copies of that too.
  EXPECT_EQ(KeptCopies(key).size(), 3u);
  EXPECT_EQ(KeptCopies(dir / "data" / CloudSignIn::kAccountFile).size(), 3u) << "each replaced identity is kept";
}

}  // namespace
}  // namespace platform::firebase
