/*
 * Drives the framework's startup as a fixed sequence of named steps. Initialize creates the core,
 * sets up logging from its deployment, prepares the database and settings, awaits the prepare
 * table, then launches the start table and marks the core initialized. Work is looked up by name
 * through StartSteps and StartupSpine, so this code does not call the services directly. Database
 * trouble is logged and survived, whereas cancellation or a failed prepare step ends the start.
 */
#include "framework/core/startup/RevaRuv.h"

#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/CurrentThread.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/startup/StartupSpine.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/firebaseapp/FirebaseApp.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "RevaRuv";

std::string ThreadId() { return std::to_string(engine::CurrentThread::Id()); }

// Null before the core exists, or when it was created without a root; both package steps below
// then finish without doing anything.
std::shared_ptr<framework::MavoRoot> Root() {
  RevaRuvCore* core = RevaRuvCore::Instance();
  return core ? core->MavoRoot() : nullptr;
}

// The package tree is the core's own: its two starts are registered here.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"_mavoRoot.DispatchSyncInitialize",
     [] {
       std::shared_ptr<framework::MavoRoot> root = Root();
       return root ? root->DispatchSyncInitialize() : engine::CompletedTask();
     }},
    {"_mavoRoot.DispatchAsyncInitialize",
     [] {
       // The step reports completion at once, whatever the packages are still doing; the sync
       // variant above instead returns the root's own task to be awaited.
       if (std::shared_ptr<framework::MavoRoot> root = Root()) root->DispatchAsyncInitialize();
       return engine::CompletedTask();
     }},
});

// The database, the property store over it, the application's migration and the stored
// settings; a failure ends these and the start goes on (logged by the caller).
engine::Task<void> PrepareDatabase() {
  // The order matters: the property store lies over the database, and the settings refresh comes
  // after migration so that it can see migrated values. A failure in this step or in the property
  // store skips everything after it.
  co_await StartSteps::Start("MavoDatabase.InitDatabase");
  Log::D("RevaRuv: Database initialized");
  co_await engine::SwitchToMainThread();
  Log::D("RevaRuv: Initializing AppProperty");
  co_await StartSteps::Start("AppProperty.Initialize");
  // Migration has its own catch so that its failure does not skip the settings refresh below.
  try {
    co_await StartSteps::Start("MigrationDelegate.Migrate");
  } catch (...) {
    Log::E("RevaRuv: Migration failed", kTag, std::current_exception());
  }
  // Outside the catch, so it runs after success and failure alike and the refresh starts on the
  // main thread wherever migration ended.
  co_await engine::SwitchToMainThread();
  Log::D("RevaRuv: AppProperty initialized");
  Log::D("RevaRuv: Refreshing MavoSettings");
  co_await StartSteps::Start("MavoSettings.Refresh");
  Log::D("RevaRuv: MavoSettings refreshed");
}

// The prepare table: each service awaited before the next; a failure ends the start.
engine::Task<void> DispatchInitializeSync() {
  // The rows name a step, the text logged before it and the text logged after it. The package tree
  // comes last, after the services its packages may rely on have been prepared.
  const std::string prefix = "RevaRuv.DispatchInitializeSync: ";
  Log::D(prefix + "Starting " + ThreadId());
  // The whole table is built before the first step runs, so the thread id in the first row is that
  // of the thread building it, not of one a later step resumes on.
  co_await StartupSpine::RunPrepare({
      {"RemoteConfigManager.Prepare", prefix + "Calling RemoteConfigManager.Prepare " + ThreadId(),
       prefix + "RemoteConfigManager.Prepare completed"},
      {"MavoAnalytics.Prepare", prefix + "Calling MavoAnalytics.Prepare", prefix + "MavoAnalytics.Prepare completed"},
      {"AdsManager.Prepare", prefix + "Calling AdsManager.Prepare", prefix + "AdsManager.Prepare completed"},
      {"AccountManager.Prepare", prefix + "Calling AccountManager.Prepare", prefix + "AccountManager.Prepare completed"},
      {"_mavoRoot.DispatchSyncInitialize", prefix + "Calling _mavoRoot.DispatchSyncInitialize",
       prefix + "_mavoRoot.DispatchSyncInitialize completed"},
  });
  Log::D(prefix + "Completed successfully");
}

// The start table: every service started without waiting for another.
void DispatchInitializeAsync() {
  Log::D("RevaRuv.DispatchInitializeAsync: Starting");
  const std::string async = "RevaRuv.DispatchInitializeAsync: ";
  // Steps 7 to 10 log texts that name the prepare step, though they belong to this one.
  const std::string sync = "RevaRuv.DispatchInitializeSync: ";
  // The first two fields are the registered step name and its log text; the name must match the
  // one given to StartSteps::Register, as "InitializeAssistant" does in DeveloperTools. This
  // function returns no task, so its caller cannot wait for the services.
  StartupSpine::RunStart({
      {"InitializeCommon", async + "Calling InitializeCommon"},
      {"InitializeRemoteConfig", async + "Calling InitializeRemoteConfig"},
      {"InitializeFirebaseMessaging", async + "Calling InitializeFirebaseMessaging", 1, "RevaRUV Initialize error ",
       true},
      {"InitializeAnalytics", async + "Calling InitializeAnalytics", 1, "MavoAnalytics Initialize error "},
      {"InitializeAccount", async + "Calling InitializeAccount"},
      {"InitializeAds", async + "Calling InitializeAds"},
      {"ConsentManager", sync + "Calling ConsentManager.Prepare"},
      {"InitializeNotification", sync + "Calling InitializeNotification", 1, "RevaRUV InitNotification error ", true},
      {"InitializeMavoWebsocket", sync + "Calling InitializeMavoWebsocket", 1, "RevaRUV InitWebsocket error "},
      {"InitializeAssistant", sync + "Calling InitializeAssistant", 1, "RevaRUV InitAssistant error "},
      {"_mavoRoot.DispatchAsyncInitialize", async + "Calling _mavoRoot.DispatchAsyncInitialize", 4},
  });
}

}  // namespace

// Checks the Firebase dependencies without making them a condition of the start: an unavailable
// status is logged as an error, a failed check as a warning, and both return normally.
// Cancellation is the exception that gets out.
engine::Task<void> RevaRuv::PrepareEnv() {
  Log::D("PrepareEnv..");
  try {
    const auto status = co_await platform::firebase::FirebaseApp::Instance().CheckAndFixDependenciesAsync();
    co_await engine::SwitchToMainThread();
    if (status == platform::firebase::DependencyStatus::Available) {
      Log::D("Firebase dependencies resolved");
    } else {
      Log::E(std::string("Could not resolve all Firebase dependencies: ") +
             platform::firebase::DependencyStatusName(status));
    }
  } catch (const engine::OperationCanceledException&) {
    // This handler must stay ahead of the catch-all, which would otherwise log the cancellation as
    // a failed check and let the start continue.
    throw;  // the engine is shutting down: the start ends here
  } catch (...) {
    Log::W("Firebase dependencies check failed", {}, std::current_exception());
  }
}

engine::Task<void> RevaRuv::Initialize(AppEnv env) {
  MarkInitStart();
  Log::D("RevaRuv: Initialize " + ThreadId());
  // Checked before the instance is created, because the log line below and the core both need the
  // app description.
  if (!env.AppSpec) throw std::invalid_argument("RevaRuv AppSpec is null");
  Log::D("RevaRuv AppSpec - AppName: " + env.AppSpec->AppName() + ", Flavor: " + env.AppSpec->Flavor() +
         " Creating RevaRuv instance");
  SetSdkInitStage("creating_instance");
  // The core must exist before any step runs: Root() finds the package tree through
  // RevaRuvCore::Instance().
  RevaRuvCore& core = EnsureCreated(env.AppSpec, env.Protocol, env.Root);
  const framework::Deployment& deployment = core.Deployment();
  // Comes after the core is created, since the app name, file limits and log levels are read from
  // it.
  Log::Init(core.AppName(), deployment.LogFileSizeLimit(), deployment.LogFileCount(), deployment.PersistentLogLevel(),
            deployment.RuntimeLogLevel());
  Log::D("RevaRuv: Initializing database");
  // Started without waiting, so network preparation overlaps the database work; nothing below may
  // assume it has finished.
  engine::Forget(StartSteps::Start("NetworkUtils.Prepare"));
  try {
    co_await PrepareDatabase();
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (...) {
    // Captured once so that the log and the analytics report describe the same error. The start
    // then continues with whatever was prepared; settings that were not loaded keep their current
    // values.
    const auto error = std::current_exception();
    Log::W("PrepareDatabase failed!!! " + MavoFoundation::MessageOf(error));
    AnalyticsUtils::LogException(error);
  }
  Log::D("RevaRuv: RevaRuv instance created");
  Log::D("RevaRuv: Calling DispatchInitializeSync");
  // Not wrapped in a try: an exception here leaves Initialize, so neither the start table nor
  // SetInitialized is reached.
  co_await DispatchInitializeSync();
  Log::D("RevaRuv: DispatchInitializeSync completed");
  co_await StartSteps::Start("LifecycleManager.Init");
  // The lifecycle step may resume on another thread; the start table is launched from the main
  // thread.
  co_await engine::SwitchToMainThread();
  Log::D("RevaRuv: Calling DispatchInitializeAsync");
  DispatchInitializeAsync();
  Log::D("RevaRuv: DispatchInitializeAsync called");
  Log::D("RevaRuv: Calling DispatchCheckNonGdprRegionsPrivacyPolicyAsync");
  co_await StartSteps::Start("DispatchCheckNonGdprRegionsPrivacyPolicy");
  // Comes last, so an exception that escapes above leaves the core unmarked. It means the prepare
  // steps and the privacy policy step have ended, not that the services launched by
  // DispatchInitializeAsync have finished.
  core.SetInitialized();
}

}  // namespace mavo::sdk::framework
