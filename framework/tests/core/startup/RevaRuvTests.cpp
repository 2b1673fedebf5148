// [RevaRuv] The framework core's start: its steps and their lines in order, the log set-up, a
// failing database, the offline consent fallback, the privacy check, captured failures and the
// developer tools registered from above.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine/device/DeviceInfo.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/consent/ConsentManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/startup/DeveloperTools.h"
#include "framework/core/startup/RevaRuv.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/LruPropertyCache.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/tests/core/StartupTest.h"
#include "platform/adnetwork/AppLovinPrivacySettings.h"
#include "platform/firebaseapp/FirebaseApp.h"

namespace mavo::sdk::framework {
namespace {

// A connectivity monitor that reports what the test says.
class ScriptedMonitor final : public INetworkConnectivityMonitor {
 public:
  // Inside the initializer the name `networks` means the parameter, so it is the argument that is
  // moved into the member.
  explicit ScriptedMonitor(std::vector<NetworkConnection> networks) : networks(std::move(networks)) {}
  // Answers with a task that is already complete, so the start never waits on this monitor.
  engine::Task<bool> Initialize() override { return engine::FromResult(true); }
  void SetNetworkStatusListener(Listener l) override { listener = std::move(l); }
  std::vector<NetworkConnection> GetNetConnectivity() override { return networks; }
  // The list is stored before the listener is told, so a listener that asks GetNetConnectivity in
  // return sees the same state. Without a listener only the stored list changes.
  void Report(std::vector<NetworkConnection> now) {
    networks = now;
    if (listener) listener(std::move(now));
  }
  std::vector<NetworkConnection> networks;
  Listener listener;
};

// Adds checks on the order of log lines to the shared start fixture. They read the captured log,
// so a test calls them once the frames that write the lines have run.
class RevaRuvTest : public testing::StartupTest {
 protected:
  // The line numbers of `lines` in the log, in order of appearance; -1 for a missing one.
  std::vector<int> Positions(const std::vector<std::string>& lines) const {
    const auto all = log.Lines();
    std::vector<int> at;
    for (const auto& wanted : lines) {
      int found = -1;
      for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        // A wanted text may be any part of a line, and its first occurrence counts. A text that
        // also appears inside an earlier line is therefore placed at that earlier line.
        if (all[i].text.find(wanted) != std::string::npos) {
          found = i;
          break;
        }
      }
      at.push_back(found);
    }
    return at;
  }
  // Other lines may stand between the wanted ones, but each wanted text must first appear strictly
  // after the one before, so the same text cannot be listed twice. A missing line counts as -1: it
  // fails its own checks, while the next line that is present still passes its order check.
  void ExpectInOrder(const std::vector<std::string>& lines) const {
    const auto at = Positions(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_GE(at[i], 0) << "missing: " << lines[i];
      if (i > 0) EXPECT_GT(at[i], at[i - 1]) << lines[i] << " should follow " << lines[i - 1];
    }
  }
};

TEST_F(RevaRuvTest, TheCoreStartsItsStepsInOrderAndThenSaysItIsInitialized) {
  Start();
  ASSERT_TRUE(FramesUntilInitialized());
  // The synchronous steps log both their call and their completion, so the order shows that each
  // one ended before the next began. The asynchronous steps are followed mainly by their call
  // lines, which fixes the order they are started in and not the order they finish in.
  ExpectInOrder({
      "PrepareEnv..",
      "Firebase dependencies resolved",
      "RevaRuv: Initialize 1",
      "RevaRuv AppSpec - AppName: Quorrel, Flavor: main Creating RevaRuv instance",
      "RevaRuv: Initializing database",
      "RevaRuv: Database initialized",
      "RevaRuv: Initializing AppProperty",
      "RevaRuv: AppProperty initialized",
      "RevaRuv: Refreshing MavoSettings",
      "RevaRuv: MavoSettings refreshed",
      "RevaRuv: RevaRuv instance created",
      "RevaRuv: Calling DispatchInitializeSync",
      "RevaRuv.DispatchInitializeSync: Starting 1",
      "RevaRuv.DispatchInitializeSync: Calling RemoteConfigManager.Prepare 1",
      "RevaRuv.DispatchInitializeSync: RemoteConfigManager.Prepare completed",
      "RevaRuv.DispatchInitializeSync: Calling MavoAnalytics.Prepare",
      "RevaRuv.DispatchInitializeSync: MavoAnalytics.Prepare completed",
      "RevaRuv.DispatchInitializeSync: Calling AdsManager.Prepare",
      "RevaRuv.DispatchInitializeSync: AdsManager.Prepare completed",
      "RevaRuv.DispatchInitializeSync: Calling AccountManager.Prepare",
      "RevaRuv.DispatchInitializeSync: AccountManager.Prepare completed",
      "RevaRuv.DispatchInitializeSync: Calling _mavoRoot.DispatchSyncInitialize",
      "RevaRuv.DispatchInitializeSync: _mavoRoot.DispatchSyncInitialize completed",
      "RevaRuv.DispatchInitializeSync: Completed successfully",
      "RevaRuv: DispatchInitializeSync completed",
      "RevaRuv: Calling DispatchInitializeAsync",
      "RevaRuv.DispatchInitializeAsync: Starting",
      "RevaRuv.DispatchInitializeAsync: Calling InitializeCommon",
      "RevaRuv.DispatchInitializeAsync: Calling InitializeRemoteConfig",
      "RevaRuv.DispatchInitializeAsync: Calling InitializeFirebaseMessaging",
      "RevaRuv.DispatchInitializeAsync: Calling InitializeAnalytics",
      "RevaRuv.DispatchInitializeAsync: Calling InitializeAccount",
      "RevaRuv.DispatchInitializeAsync: Calling InitializeAds",
      "RevaRuv.DispatchInitializeSync: Calling ConsentManager.Prepare",
      "RevaRuv: DispatchRequestConsents called",
      "RevaRuv.DispatchInitializeSync: Calling InitializeNotification",
      "InitNotification completed",
      "RevaRuv: DispatchRequestCheckNotificationStatus called",
      "RevaRuv.DispatchInitializeSync: Calling InitializeMavoWebsocket",
      "RevaRuv.DispatchInitializeSync: Calling InitializeAssistant",
      "RevaRuv.DispatchInitializeAsync: Calling _mavoRoot.DispatchAsyncInitialize",
      "RevaRuv: DispatchInitializeAsync called",
      "RevaRuv: Calling DispatchCheckNonGdprRegionsPrivacyPolicyAsync",
      "[SDK] DispatchCheckNonGdprRegionsPrivacyPolicyAsync config: True",
  });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RevaRuv.DispatchInitializeAsync: Calling _mavoRoot.DispatchAsyncInitialize"))
      << "that one line is written at error level";
  // The stage still has this name once the core is initialized, so it does not tell whether the
  // start is over; IsInitialized does.
  EXPECT_EQ(RevaRuv::SdkInitStage(), "creating_instance");
  // This test registers no developer tools, so both tool steps only log that there is nothing to
  // start.
  EXPECT_TRUE(log.Contains("RevaRuv: no WebSocket bridge in this build"));
  EXPECT_TRUE(log.Contains("RevaRuv: no diagnostics panel in this build"));
}

TEST_F(RevaRuvTest, TheLogStartsWithTheAppsNameAndWritesIntoTheDataFolder) {
  Start();
  Frames(3);
  // One line above and one below the level the file keeps: the first must reach the file, the
  // second must not.
  Log::D("Initialize..", "RevaRuv");
  Log::V("below the persistent level");
  const auto text = engine::FileSystem::ReadText(dataDir.Path() / "offline_logs" / "revaruv" / "revaruv_000001.log");
  ASSERT_TRUE(text.value) << text.error;
  // The match leaves out how the line begins but fixes the rest, from the app's name to the line
  // break, so a change of layout fails here.
  EXPECT_NE(text.value->find(" [Quorrel] [ D ] [RevaRuv] [main-1] Initialize..\n"), std::string::npos);
  EXPECT_NE(text.value->find("RevaRuv: Initializing database"), std::string::npos)
      << "lines from before the set-up are written too";
  EXPECT_EQ(text.value->find("below the persistent level"), std::string::npos);
  EXPECT_TRUE(engine::FileSystem::IsFile(dataDir.Path() / "revaruv" / "mavo.db"));
  // The property store is open over it, with every stored value in the synchronous mirror.
  ASSERT_TRUE(storage::AppProperty::IsInitialized());
  // A dynamic_cast of a pointer gives null for another cache type, where a cast of the reference
  // would throw instead of failing the check.
  EXPECT_NE(dynamic_cast<storage::LruPropertyCache*>(&storage::AppProperty::Instance().Cache()), nullptr)
      << "the deployment's cache of 256";
  EXPECT_TRUE(storage::MavoProperty::IsActivated());
}

// A damaged database once left every later start without its property store: it is kept aside
// with a line naming it, and the start goes on with a new one.
TEST_F(RevaRuvTest, ADamagedDatabaseIsKeptAsideAndTheStartGoesOnWithANewOne) {
  std::filesystem::create_directories(dataDir.Path() / "revaruv");
  // An SQLite file starts with a fixed header text, so 4096 times "x" cannot be opened as a
  // database.
  std::ofstream(dataDir.Path() / "revaruv" / "mavo.db") << std::string(4096, 'x');
  std::vector<bool> results;
  Start([&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(FramesUntilInitialized());
  Frames(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, (dataDir.Path() / "revaruv" / "mavo.db").string() + " is damaged"));
  // Replacing the file counts as success: the failure line is absent and the steps after the
  // database still run.
  EXPECT_FALSE(log.Contains("PrepareDatabase failed!!! "));
  EXPECT_TRUE(storage::AppProperty::IsInitialized());
  EXPECT_TRUE(log.Contains("RevaRuv.DispatchInitializeSync: Completed successfully"));
  EXPECT_TRUE(log.Contains("RevaRuv.DispatchInitializeAsync: Calling InitializeAds"));
  // The start's callback came exactly once, with true, although the first file was unusable.
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(RevaRuvTest, ADatabaseLetGoBeforeThePropertyStoreOpensIsOnlyLogged) {
  Start();
  // Up to the database's opening: its main-thread continuation is then queued, not yet run.
  const char* opened = "Database initialization completed.";
  // The log is checked again after the background work and before the next frame, so the loop ends
  // as soon as the line appears. One frame more could run the queued continuation and open the
  // property store, and the gap under test would be gone.
  for (int i = 0; i < 30 && !log.Contains(opened); ++i) {
    engine.Awaited().WaitIdle(std::chrono::seconds(30));
    if (!log.Contains(opened)) Frames(1);
  }
  ASSERT_TRUE(log.Contains(opened));
  // Makes sure the gap was really met; if the property store were already opening, Forget would
  // come too late and the checks below would prove nothing.
  ASSERT_FALSE(log.Contains("RevaRuv: Initializing AppProperty"));
  storage::MavoDatabase::Instance().Forget();  // as a process reset does
  Frames(5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "PrepareDatabase failed!!! Database is not initialized. Call InitDatabase() first."));
  EXPECT_FALSE(storage::AppProperty::IsInitialized());
  // The synchronous steps go on to their end without a property store.
  EXPECT_TRUE(log.Contains("RevaRuv.DispatchInitializeSync: Completed successfully"));
}

TEST_F(RevaRuvTest, ADependencyCheckThatFailsIsLoggedAndTheStartGoesOn) {
  // The status is set before Start, because the dependency check is among the first steps and
  // would otherwise find the normal answer.
  platform::firebase::FirebaseApp::Instance().SetDependencyStatus(platform::firebase::DependencyStatus::UnavailableMissing);
  Start();
  EXPECT_TRUE(FramesUntilInitialized());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"));
}

TEST_F(RevaRuvTest, OfflineTheConsentWaitsTenSecondsThenAsksForTrackingOnce) {
  // An empty list of networks means offline. The mock is put in place before Start so that the
  // start already sees it.
  auto monitor = std::make_shared<ScriptedMonitor>(std::vector<NetworkConnection>{});
  NetworkUtils::SetMock(monitor);
  Start();
  Frames(3);
  ConsentManager& consent = ConsentManager::Instance();
  EXPECT_FALSE(log.Contains("[SDK] --- start consent ---"));
  // At 60 frames a second this makes 3 + 540 = 543 frames, about 9.05 seconds, just short of the
  // limit. The 70 frames below bring it to 613, about 10.2 seconds.
  Frames(9 * 60);
  EXPECT_TRUE(consent.AttRequestScenes().empty()) << "not before ten seconds";
  Frames(70);
  EXPECT_EQ(consent.AttRequestScenes(), std::vector<std::string>{"offline_debounce"});
  EXPECT_EQ(consent.ConsentRequestCount(), 0);
  monitor->Report({NetworkConnection::Wifi});
  // Twenty more seconds give a late consent request, or a second tracking request, ample time to
  // show up.
  Frames(60 * 20);
  EXPECT_EQ(consent.ConsentRequestCount(), 0) << "a network arriving later no longer starts it from this road";
  EXPECT_EQ(consent.AttRequestScenes().size(), 1u);
}

TEST_F(RevaRuvTest, ANetworkWithinTheTenSecondsStartsTheConsentSequence) {
  auto monitor = std::make_shared<ScriptedMonitor>(std::vector<NetworkConnection>{});
  NetworkUtils::SetMock(monitor);
  Start();
  // One second passes offline, well inside the ten.
  Frames(60);
  monitor->Report({NetworkConnection::Mobile});
  // Running twenty seconds passes the ten-second limit, so an empty list of tracking scenes shows
  // that the fallback did not fire, and not merely that it was not due yet.
  Frames(20 * 60);
  ConsentManager& consent = ConsentManager::Instance();
  EXPECT_EQ(consent.ConsentRequestCount(), 1);
  EXPECT_TRUE(consent.AttRequestScenes().empty()) << "the fallback was disposed";
  EXPECT_TRUE(log.Contains("ProcessConnectivityTrackChanged None => Mobile"));
}

TEST_F(RevaRuvTest, OutsideTheEeaThePrivacyPolicyIsAcceptedBeforeTheCoreIsInitialized) {
  struct Case {
    const char* country;
    std::optional<bool> consent;
  };
  // Besides "US", an empty country also counts as outside and gets consent. For "GB" and the
  // lower-case "de" nothing is accepted on the user's behalf, so the value stays unset, which is
  // not the same as false.
  for (const Case& c : {Case{"US", true}, Case{"GB", std::nullopt}, Case{"de", std::nullopt}, Case{"", true}}) {
    SCOPED_TRACE(c.country);
    // Each case starts as a new process; otherwise the consent and the initialized core of the
    // case before would carry over.
    engine::ResetRegistry::ResetAll();
    engine::DeviceInfo::Instance().SetCountry(c.country);
    std::optional<bool> consentWhenInitialized;
    Start();
    // The consent is read at the moment the core reports itself initialized. Read after the frames
    // below, it could have been set too late and the check would still pass. The test on `on`
    // skips a report of false.
    auto watch = RevaRuv::Instance()->ObservableInitialized().Subscribe([&](const bool& on) {
      if (on) consentWhenInitialized = platform::adnetwork::AppLovinPrivacySettings::HasUserConsent();
    });
    EXPECT_TRUE(FramesUntilInitialized());
    EXPECT_EQ(consentWhenInitialized, c.consent);
    // Lets work still under way finish before the next case resets the services.
    engine.Settle();
  }
}

TEST_F(RevaRuvTest, RegisteredDeveloperToolsStartAndAThrowingOneIsOnlyLogged) {
  int websocketStarts = 0;
  // Tools are registered before Start, since the start calls whatever is registered when it
  // reaches their steps.
  DeveloperTools::RegisterWebsocketStart([&] { ++websocketStarts; });
  DeveloperTools::RegisterAssistantStart([] { throw std::runtime_error("panel broke"); });
  Start();
  EXPECT_TRUE(FramesUntilInitialized());
  // The registrations are static and would outlast the test, and the first one refers to a local
  // counter, so both are emptied again here.
  DeveloperTools::RegisterWebsocketStart({});
  DeveloperTools::RegisterAssistantStart({});
  EXPECT_EQ(websocketStarts, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RevaRUV InitAssistant error panel broke"));
  // The exception stays within its own step: the core is initialized all the same.
  EXPECT_TRUE(RevaRuv::Instance()->IsInitialized());
}

TEST_F(RevaRuvTest, CapturedFailuresGoToTheMonitorAndAreLoggedAtTheirLevel) {
  // Joins the name of the type and the message, so one comparison covers both and the order of
  // arrival.
  struct Monitor final : ICrashMonitor {
    std::vector<std::string> seen;
    void OnCrashCaptured(const CrashRecord& record) override { seen.push_back(record.Type->Name() + ": " + record.Message); }
  } monitor;
  protocol->monitor = &monitor;
  Start();
  Frames(3);
  CrashRecord warning = CrashRecord::Database(nullptr, "db stalled");
  // The record's level decides the level of the log line: 3 comes out as a warning.
  warning.LogLevel = 3;
  RevaRuv::CrashCaptured(warning);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "db stalled"));
  EXPECT_EQ(CrashRecord::Database(nullptr, "").Type->Parent(), CrashType::Data());

  // make_exception_ptr supplies an exception without throwing it. The log and the monitor are
  // checked for the record's own message, "odd level", and not for the exception's "x".
  CrashRecord odd = CrashRecord::Firebase(std::make_exception_ptr(std::runtime_error("x")), "odd level");
  odd.LogLevel = 17;
  RevaRuv::CrashCaptured(odd);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "odd level")) << "an unknown level is a warning";
  // The monitor is given both records in the order they were captured, the one with the unknown
  // level included.
  EXPECT_EQ(monitor.seen, (std::vector<std::string>{"Database: db stalled", "Firebase: odd level"}));
}

TEST_F(RevaRuvTest, TheElapsedTimeCountsFromTheStartOfInitialize) {
  engine.GetClock().SetFixedUnixMs(1'700'000'000'000);
  Frames(30);
  Start();
  // The clock is moved by hand from 1,700,000,000,000 to 1,700,000,001,500 after Start, so the
  // answer is exactly 1500. The frames run before Start must not count.
  engine.GetClock().SetFixedUnixMs(1'700'000'001'500);
  EXPECT_EQ(RevaRuv::ElapsedSinceSdkInitInMillis(), 1500);
}

}  // namespace
}  // namespace mavo::sdk::framework
