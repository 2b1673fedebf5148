// The run's settings reach every process-wide service through one call, and the one reset
// brings each of them back.
#include <gtest/gtest.h>

#include <string>

#include "app/AppOptions.h"
#include "app/Services.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/log/Log.h"
#include "game/catalogue/FirebaseConst.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "platform/firestore/EmbeddedDocumentBackend.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/firestore/FirebaseFirestore.h"
#include "platform/firestore/RemoteDocumentBackend.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace app {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

// Each test starts and ends with the process-wide services reset, because settings given to
// StartServices live in singletons and would otherwise leak into the next test. Arguments pass
// through Settings, which runs the real option parser, and then into StartServices, after which a
// test reads the services directly. The persistent data path is saved before the first reset and
// put back after the last one, so later tests see the original path whatever the reset does to it.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previousData = engine::Paths::PersistentDataPath();
    engine::ResetRegistry::ResetAll();
    // StartServices refuses a certificate option whose file does not exist, so this file has to be
    // there before any test names it. A failed ASSERT here skips the test body, while TearDown
    // still runs.
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "ca.pem", "not checked here"));
  }
  void TearDown() override {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(_previousData);
  }

  // A parse failure is recorded without stopping the test, since ASSERT cannot be used in a
  // function that returns a value; default settings are returned instead. Options that parse can
  // still be refused later by StartServices, which reports through its own error string.
  AppSettings Settings(const std::vector<std::string>& args) {
    std::string error;
    auto options = ParseOptions(args, error);
    EXPECT_TRUE(options) << error;
    return options ? SettingsOf(*options, "/sample/content") : AppSettings{};
  }

  engine::TempDir dir{"services-test"};
  std::filesystem::path _previousData;
};

TEST_F(ServicesTest, EveryOptionReachesItsServiceAndTheResetUndoesTheProcessWideOnes) {
  const std::string ca = (dir / "ca.pem").string();
  std::string error;
  ASSERT_TRUE(StartServices(Settings({"--data-dir", (dir / "data").string(), "--log", (dir / "run.log").string(),
                                      "--device", "width=720", "--device", "height=1280", "--device", "ads-latency=2.5",
                                      "--device", "ads-fill=none", "--content-ca", ca,
                                      "--content", "https://127.0.0.1:8443/", "--debug"}),
                            error))
      << error;
  EXPECT_EQ(engine::Paths::PersistentDataPath(), dir / "data");
  EXPECT_EQ(engine::DeviceInfo::Instance().ScreenWidth(), 720);
  EXPECT_EQ(engine::DeviceInfo::Instance().ScreenHeight(), 1280);
  // 2.5 has an exact binary form, so comparing with equality is sound here; a value such as 2.3
  // could differ between float and double.
  EXPECT_EQ(platform::adnetwork::TestAdNetwork::Instance().GetSettings().loadLatency, 2.5);
  EXPECT_FALSE(platform::adnetwork::TestAdNetwork::Instance().GetSettings().fillRewarded);
  EXPECT_EQ(engine::WebRequest::ExtraCaFile(), ca);
  EXPECT_EQ(game::FirebaseConst::CDNRoot(), "https://127.0.0.1:8443");
  EXPECT_TRUE(LegacySDKProxy::IsDebug());
  engine::Log::Info("through the settings");
  // An unreadable log becomes empty text, where find returns npos, so a missing file fails this
  // check too.
  EXPECT_NE(engine::FileSystem::ReadText(dir / "run.log").value.value_or("").find("through the settings"),
            std::string::npos);

  engine::ResetRegistry::ResetAll();
  // Comparing against 720 rather than a fixed default keeps the test independent of the width the
  // service falls back to.
  EXPECT_NE(engine::DeviceInfo::Instance().ScreenWidth(), 720);
  EXPECT_TRUE(platform::adnetwork::TestAdNetwork::Instance().GetSettings().fillRewarded);
  EXPECT_EQ(engine::WebRequest::ExtraCaFile(), "");
  EXPECT_EQ(game::FirebaseConst::CDNRoot(), "");
  EXPECT_FALSE(LegacySDKProxy::IsDebug());
  engine::Log::Info("after the reset");
  EXPECT_EQ(engine::FileSystem::ReadText(dir / "run.log").value.value_or("").find("after the reset"), std::string::npos);
}

TEST_F(ServicesTest, WithoutOptionsTheContentRootIsTheSampleFolderAndNothingElseChanges) {
  const auto data = engine::Paths::PersistentDataPath();
  std::string error;
  ASSERT_TRUE(StartServices(Settings({}), error)) << error;
  EXPECT_EQ(game::FirebaseConst::CDNRoot(), "file:///sample/content");
  // Remote configuration fetches the content root's document; the game's own defaults answer until then.
  EXPECT_EQ(platform::firebase::RemoteConfig::Instance().Source(), "file:///sample/content/RemoteConfig/remote_config.json");
  // The fallback argument is 0, so getting 9 shows that a registered default answered and not the
  // caller's own value.
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("chest_debris", 0), 9);
  EXPECT_EQ(engine::Paths::PersistentDataPath(), data);
  EXPECT_EQ(engine::WebRequest::ExtraCaFile(), "");
  EXPECT_FALSE(LegacySDKProxy::IsDebug());
}

TEST_F(ServicesTest, ADesktopRunSignsInToTheEmbeddedStoreOrTriesTheGivenServer) {
  namespace fb = platform::firebase;
  // The reference is taken once and used across every reset below, while Backend() is asked again
  // each time because the backend behind it changes.
  auto& store = fb::FirebaseFirestore::DefaultInstance();
  std::string error;
  ASSERT_TRUE(StartServices(Settings({"--data-dir", (dir / "data").string()}), error)) << error;
  auto user = fb::FirebaseAuth::Instance().CurrentUser();
  ASSERT_TRUE(user);
  // The cast gives null for any other backend type, so this checks which kind is installed.
  EXPECT_TRUE(std::dynamic_pointer_cast<fb::EmbeddedDocumentBackend>(store.Backend()));

  // The next run of the same folder is the same player.
  engine::ResetRegistry::ResetAll();
  ASSERT_TRUE(StartServices(Settings({"--data-dir", (dir / "data").string()}), error)) << error;
  EXPECT_EQ(fb::FirebaseAuth::Instance().CurrentUser()->userId, user->userId);

  // A server that does not answer leaves the run signed out and its store calls failing.
  engine::ResetRegistry::ResetAll();
  // The capture must exist before StartServices runs, since the sign-in failure is logged during
  // that call.
  engine::LogCapture log;
  // Startup still succeeds here: a failed sign-in is only logged, unlike a refused setting, which
  // makes the call return false.
  ASSERT_TRUE(StartServices(Settings({"--data-dir", (dir / "cloud-data").string(), "--cloud", "https://127.0.0.1:1",
                                      "--cloud-ca", (dir / "ca.pem").string()}),
                            error))
      << error;
  EXPECT_FALSE(fb::FirebaseAuth::Instance().CurrentUser());
  EXPECT_TRUE(std::dynamic_pointer_cast<fb::RemoteDocumentBackend>(store.Backend()));
  EXPECT_TRUE(log.Contains("cloud sign-in failed: "));
  engine::ResetRegistry::ResetAll();
  EXPECT_TRUE(std::dynamic_pointer_cast<fb::EmbeddedDocumentBackend>(store.Backend()));
}

TEST_F(ServicesTest, ARefusedSettingNamesItsOption) {
  struct Case {
    std::vector<std::string> args;
    std::string errorStart;
  };
  // Every row must get through ParseOptions, or Settings would record a failure of its own. The
  // row with only --cloud-ca names an existing file, so the missing --cloud is the sole reason for
  // its refusal.
  const std::vector<Case> cases = {
      {{"--log", (dir / "no-such-folder" / "run.log").string()}, "cannot open log file"},
      {{"--device", "width=wide"}, "--device width=wide: "},
      {{"--device", "colour=blue"}, "--device colour=blue: "},
      {{"--device", "ads-latency=soon"}, "--device ads-latency=soon: "},
      {{"--device", "ads-volume=3"}, "--device ads-volume=3: "},
      {{"--content-ca", (dir / "missing.pem").string()}, "--content-ca: no such file"},
      {{"--cloud", "https://127.0.0.1:9", "--cloud-ca", (dir / "missing.pem").string()}, "--cloud-ca: no such file"},
      {{"--cloud-ca", (dir / "ca.pem").string()}, "--cloud-ca: needs --cloud"},
      {{"--ads-network", (dir / "missing.json").string()}, "--ads-network " + (dir / "missing.json").string() + ": cannot read"},
  };
  // Nothing is reset between rows, so a new row must be refused regardless of what the rows above
  // it left applied.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(StartServices(Settings(c.args), error)) << c.args.back();
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error;
    // Searching from index 1 skips the expected prefix and finds a repeat: in "--device
    // width=wide: --device width=wide: " the second copy would turn up at index 21.
    EXPECT_EQ(error.find(c.errorStart, 1), std::string::npos) << "the option is named once: " << error;
  }
}

}  // namespace
}  // namespace app
