#pragma once
// What every framework test starts from: a running engine, a temporary data folder of its own,
// every process-wide service reset before and after (engine::ResetRegistry), a sink recording
// what reaches the facade's analytics, and the stand-ins the framework calls with their scripted
// controls at hand.
//
//   class LogTest : public FrameworkTest { ... };           // a fixture of its own
//   FRAMEWORK_TEST(TimeUtil, MillisecondsFromTheClock) {}  // a test that needs nothing more
//
// FrameworkProcessTest (FRAMEWORK_PROCESS_TEST) is the same without the engine, for tests that
// run their own engines or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "framework/core/LegacySDKProxy.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/firestore/FirebaseFirestore.h"
#include "platform/installations/FirebaseInstallations.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework {

// What reached the facade's analytics since the test began: the user properties, in order.
class RecordingAnalytics {
 public:
  using Property = std::pair<std::string, std::string>;
  std::vector<Property> UserProperties() const { return LegacySDKProxy::ReportedUserProperties(); }
  // The last value reported for `key`; empty when none was.
  std::string LastValue(std::string_view key) const {
    std::string value;
    for (const auto& [name, text] : UserProperties())
      if (name == key) value = text;
    return value;
  }
};

// The stand-ins the framework calls; each carries its own test controls (scripted outcomes,
// failures, latencies on the frame clock).
struct FrameworkStandIns {
  platform::firebase::Crashlytics& crash = platform::firebase::Crashlytics::Instance();
  platform::firebase::RemoteConfig& remote = platform::firebase::RemoteConfig::Instance();
  platform::firebase::FirebaseFirestore& store = platform::firebase::FirebaseFirestore::DefaultInstance();
  platform::firebase::FirebaseInstallations& installations = platform::firebase::FirebaseInstallations::Instance();
  platform::firebase::FirebaseAuth& auth = platform::firebase::FirebaseAuth::Instance();
  platform::adnetwork::TestAdNetwork& ads = platform::adnetwork::TestAdNetwork::Instance();

  // Remote values answered as if fetched and activated.
  void RemoteValues(std::map<std::string, std::string> values) const {
    LegacySDKProxy::SetRemoteValues(std::move(values));
  }
};

namespace detail {
// Every service back to its start, and a data folder of the test's own: made before the fixture's
// other members (so what they register with a service survives) and undone after they are gone.
struct FreshProcess {
  FreshProcess() {
    engine::ResetRegistry::ResetAll();
    previousData = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dataDir.Path());
  }
  ~FreshProcess() {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previousData);
  }
  FreshProcess(const FreshProcess&) = delete;
  FreshProcess& operator=(const FreshProcess&) = delete;

  engine::TempDir dataDir{"framework-test"};
  std::filesystem::path previousData;
};
}  // namespace detail

// The fixture without an engine, for tests whose calls complete on other threads with no main
// thread to come back to (the native call gate).
class FrameworkProcessTest : public ::testing::Test {
 private:
  detail::FreshProcess _fresh;  // first: before the members below and those of a derived fixture

 protected:
  // The services are reset again while the fixture's members (and the engine) still exist.
  void TearDown() override { engine::ResetRegistry::ResetAll(); }

  const engine::TempDir& dataDir = _fresh.dataDir;
  RecordingAnalytics analytics;
  FrameworkStandIns standIns;
};

class FrameworkTest : public FrameworkProcessTest {
 protected:
  engine::Engine engine;
};

}  // namespace mavo::sdk::framework

// Tests on the plain fixtures that keep their suite's own name (a suite of TEST_F is named after
// its fixture).
#define FRAMEWORK_TEST(suite, name)                                                                  \
  GTEST_TEST_(suite, name, ::mavo::sdk::framework::FrameworkTest,                                   \
              ::testing::internal::GetTypeId<::mavo::sdk::framework::FrameworkTest>())
#define FRAMEWORK_PROCESS_TEST(suite, name)                                                          \
  GTEST_TEST_(suite, name, ::mavo::sdk::framework::FrameworkProcessTest,                            \
              ::testing::internal::GetTypeId<::mavo::sdk::framework::FrameworkProcessTest>())
