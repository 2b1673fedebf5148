#include "framework/core/startup/RevaRuv.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/CurrentThread.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/account/AccountManager.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/consent/ConsentManager.h"
#include "framework/core/consent/PrivacyManager.h"
#include "framework/core/device/RegionUtils.h"
#include "framework/core/lifecycle/LifecycleManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/messaging/FirebaseMessagingManager.h"
#include "framework/core/notification/NotificationManager.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/settings/MigrationDelegate.h"
#include "framework/core/startup/DeveloperTools.h"
#include "framework/core/startup/StartupSpine.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/firebaseapp/FirebaseApp.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "RevaRuv";

struct Statics {
  std::mutex lock;  // guards the creation of the instance
  std::unique_ptr<RevaRuv> instance;
  std::atomic<RevaRuv*> published{nullptr};
  std::atomic<int64_t> sdkInitAt{0};
  std::mutex stageMutex;
  std::string sdkInitStage = "init";
};

// Never destroyed: a start still under way on a worker thread at exit may still reach it.
Statics& S() {
  static Statics* statics = new Statics();
  return *statics;
}

std::string ThreadId() { return std::to_string(engine::CurrentThread::Id()); }

int64_t NowMs() {
  if (engine::Engine* engine = engine::Engine::TryCurrent()) return engine->GetClock().UtcNowMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

const char* Bool(bool value) { return value ? "True" : "False"; }

// A developer tool's start, registered from above the framework; a build without it says so.
engine::Task<void> StartDeveloperTool(const DeveloperTools::Start& start, const char* what) {
  if (start) {
    start();
  } else {
    Log::D(std::string("RevaRuv: no ") + what + " in this build");
  }
  return engine::CompletedTask();
}

const char* ConsentStatusName(UMPConsentStatus status) {
  switch (status) {
    case UMPConsentStatus::NotAvailable: return "NotAvailable";
    case UMPConsentStatus::Unknown: return "Unknown";
    case UMPConsentStatus::NotRequired: return "NotRequired";
    case UMPConsentStatus::Required: return "Required";
    case UMPConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RevaRuv::Reset(); });

}  // namespace

RevaRuv::RevaRuv(std::shared_ptr<const framework::AppSpec> appSpec, std::shared_ptr<IRevaRuvProtocol> protocol,
                 std::shared_ptr<framework::MavoRoot> root)
    : _appSpec(std::move(appSpec)), _protocol(std::move(protocol)), _mavoRoot(std::move(root)) {}

RevaRuv* RevaRuv::Instance() { return S().published.load(); }

RevaRuv& RevaRuv::EnsureCreated(std::shared_ptr<const framework::AppSpec> appSpec,
                                std::shared_ptr<IRevaRuvProtocol> protocol, std::shared_ptr<framework::MavoRoot> root) {
  if (RevaRuv* existing = S().published.load()) return *existing;
  std::lock_guard lock(S().lock);
  if (!S().instance) {
    S().instance.reset(new RevaRuv(std::move(appSpec), std::move(protocol), std::move(root)));
    S().published.store(S().instance.get());
  }
  return *S().instance;
}

void RevaRuv::Reset() {
  std::unique_ptr<RevaRuv> old;
  {
    std::lock_guard lock(S().lock);
    S().published.store(nullptr);
    old = std::move(S().instance);
  }
  S().sdkInitAt.store(0);
  std::lock_guard stage(S().stageMutex);
  S().sdkInitStage = "init";
  // A start still under way keeps running on its own frames; the old instance is not reachable
  // from new code, so it is parked rather than destroyed under a running coroutine.
  // Never destroyed either, for the same reason: a worker finishing at exit resumes that start.
  static auto* parked = new std::vector<std::unique_ptr<RevaRuv>>();
  if (old) {
    old->_subscription = engine::Subscription();
    old->_debounceTimer.Dispose();
    old->_notificationStatus = engine::Subscription();
    parked->push_back(std::move(old));
  }
}

std::string RevaRuv::SdkInitStage() {
  std::lock_guard lock(S().stageMutex);
  return S().sdkInitStage;
}

int64_t RevaRuv::ElapsedSinceSdkInitInMillis() { return NowMs() - S().sdkInitAt.load(); }

engine::Task<std::string> RevaRuv::RequestNotificationPermission() {
  return NotificationManager::Instance().RequestNotificationPermission();
}

void RevaRuv::CrashCaptured(const CrashRecord& record) {
  try {
    RevaRuv* reva = Instance();
    if (ICrashMonitor* monitor = reva ? reva->CrashMonitor() : nullptr) monitor->OnCrashCaptured(record);
    const std::string tag = record.Type ? record.Type->Name() : std::string(kTag);
    switch (record.LogLevel) {
      case 0: Log::V(record.Message, tag, record.Cause); break;
      case 1: Log::D(record.Message, tag, record.Cause); break;
      case 2: Log::I(record.Message, tag, record.Cause); break;
      case 3: Log::W(record.Message, tag, record.Cause); break;
      case 4: Log::E(record.Message, tag, record.Cause); break;
      default: Log::W(record.Message, tag, record.Cause); break;
    }
  } catch (...) {
    Log::W("RevaRuv.RecordCrash failed", kTag, std::current_exception());
  }
}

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
    throw;  // the engine is shutting down: the start ends here
  } catch (...) {
    Log::W("Firebase dependencies check failed", {}, std::current_exception());
  }
}

engine::Task<void> RevaRuv::Initialize(AppEnv env) {
  S().sdkInitAt.store(NowMs());
  Log::D("RevaRuv: Initialize " + ThreadId());
  if (!env.AppSpec) throw std::invalid_argument("RevaRuv AppSpec is null");
  Log::D("RevaRuv AppSpec - AppName: " + env.AppSpec->AppName() + ", Flavor: " + env.AppSpec->Flavor() +
         " Creating RevaRuv instance");
  {
    std::lock_guard lock(S().stageMutex);
    S().sdkInitStage = "creating_instance";
  }
  RevaRuv& reva = EnsureCreated(env.AppSpec, env.Protocol, env.Root);
  const framework::Deployment& deployment = reva.Deployment();
  Log::Init(reva.AppName(), deployment.LogFileSizeLimit(), deployment.LogFileCount(), deployment.PersistentLogLevel(),
            deployment.RuntimeLogLevel());
  Log::D("RevaRuv: Initializing database");
  engine::Forget(NetworkUtils::Prepare());
  try {
    co_await reva.PrepareDatabase();
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (...) {
    const auto error = std::current_exception();
    Log::W("PrepareDatabase failed!!! " + MavoFoundation::MessageOf(error));
    MavoAnalytics::Instance().LogException(error);
  }
  Log::D("RevaRuv: RevaRuv instance created");
  Log::D("RevaRuv: Calling DispatchInitializeSync");
  co_await reva.DispatchInitializeSync();
  Log::D("RevaRuv: DispatchInitializeSync completed");
  LifecycleManager::Instance()->Init();
  co_await engine::SwitchToMainThread();
  Log::D("RevaRuv: Calling DispatchInitializeAsync");
  reva.DispatchInitializeAsync();
  Log::D("RevaRuv: DispatchInitializeAsync called");
  Log::D("RevaRuv: Calling DispatchCheckNonGdprRegionsPrivacyPolicyAsync");
  reva.DispatchCheckNonGdprRegionsPrivacyPolicy();
  reva._sdkInitialized.Set(true);
}

engine::Task<void> RevaRuv::PrepareDatabase() {
  storage::MavoDatabase& database = storage::MavoDatabase::Instance();
  co_await database.InitDatabase();
  Log::D("RevaRuv: Database initialized");
  co_await engine::SwitchToMainThread();
  Log::D("RevaRuv: Initializing AppProperty");
  // Read again on the main thread: a process reset in between lets the database go.
  std::shared_ptr<storage::SqliteDatabase> open = database.GetDatabase();
  if (!open) throw std::logic_error("Database is not initialized. Call InitDatabase() first.");
  co_await storage::AppProperty::Initialize(std::make_shared<storage::SqlitePropertyStorage>(std::move(open)),
                                            Deployment().PropertyCacheSize());
  if (framework::MigrationDelegate* migration = _protocol ? _protocol->MigrationDelegate() : nullptr) {
    try {
      co_await migration->Migrate();
    } catch (...) {
      Log::E("RevaRuv: Migration failed", kTag, std::current_exception());
    }
  }
  co_await engine::SwitchToMainThread();
  Log::D("RevaRuv: AppProperty initialized");
  Log::D("RevaRuv: Refreshing MavoSettings");
  co_await MavoSettings::Instance().Refresh();
  Log::D("RevaRuv: MavoSettings refreshed");
}

engine::Task<void> RevaRuv::DispatchInitializeSync() {
  const std::string prefix = "RevaRuv.DispatchInitializeSync: ";
  Log::D(prefix + "Starting " + ThreadId());
  std::shared_ptr<framework::MavoRoot> root = _mavoRoot;
  co_await StartupSpine::RunPrepare({
      {"RemoteConfigManager.Prepare", prefix + "Calling RemoteConfigManager.Prepare " + ThreadId(),
       prefix + "RemoteConfigManager.Prepare completed", [] { return RemoteConfigManager::Instance().Prepare(); }},
      {"MavoAnalytics.Prepare", prefix + "Calling MavoAnalytics.Prepare", prefix + "MavoAnalytics.Prepare completed",
       [] { return MavoAnalytics::Instance().Prepare(); }},
      {"AdsManager.Prepare", prefix + "Calling AdsManager.Prepare", prefix + "AdsManager.Prepare completed",
       [] { return AdsManager::Prepare(); }},
      {"AccountManager.Prepare", prefix + "Calling AccountManager.Prepare", prefix + "AccountManager.Prepare completed",
       [] { return AccountManager::Instance().Prepare(); }},
      {"_mavoRoot.DispatchSyncInitialize", prefix + "Calling _mavoRoot.DispatchSyncInitialize",
       prefix + "_mavoRoot.DispatchSyncInitialize completed",
       [root] { return root ? root->DispatchSyncInitialize() : engine::CompletedTask(); }},
  });
  Log::D(prefix + "Completed successfully");
}

void RevaRuv::DispatchInitializeAsync() {
  Log::D("RevaRuv.DispatchInitializeAsync: Starting");
  const std::string async = "RevaRuv.DispatchInitializeAsync: ";
  // Steps 7 to 10 log texts that name the prepare step, though they belong to this one.
  const std::string sync = "RevaRuv.DispatchInitializeSync: ";
  std::shared_ptr<framework::MavoRoot> root = _mavoRoot;
  StartupSpine::RunStart({
      {"InitializeCommon", async + "Calling InitializeCommon", 1, [] { return NetworkUtils::Initialize(); }},
      {"InitializeRemoteConfig", async + "Calling InitializeRemoteConfig", 1,
       [] { return RemoteConfigManager::Instance().Initialize(); }},
      {"InitializeFirebaseMessaging", async + "Calling InitializeFirebaseMessaging", 1,
       [] { return FirebaseMessagingManager::Instance().Initialize(); }, "RevaRUV Initialize error ", true},
      {"InitializeAnalytics", async + "Calling InitializeAnalytics", 1, [] { return MavoAnalytics::Instance().Initialize(); },
       "MavoAnalytics Initialize error "},
      {"InitializeAccount", async + "Calling InitializeAccount", 1, [] { return AccountManager::Instance().Initialize(); }},
      {"InitializeAds", async + "Calling InitializeAds", 1,
       [] { return AdsManager::Instance() ? AdsManager::Instance()->Initialize() : engine::CompletedTask(); }},
      {"ConsentManager", sync + "Calling ConsentManager.Prepare", 1,
       [this] { return StartConsent(); }},
      {"InitializeNotification", sync + "Calling InitializeNotification", 1, [this] { return InitNotification(); },
       "RevaRUV InitNotification error ", true},
      {"InitializeMavoWebsocket", sync + "Calling InitializeMavoWebsocket", 1,
       [] { return StartDeveloperTool(DeveloperTools::WebsocketStart(), "WebSocket bridge"); },
       "RevaRUV InitWebsocket error "},
      {"InitializeAssistant", sync + "Calling InitializeAssistant", 1,
       [] { return StartDeveloperTool(DeveloperTools::AssistantStart(), "diagnostics panel"); },
       "RevaRUV InitAssistant error "},
      {"_mavoRoot.DispatchAsyncInitialize", async + "Calling _mavoRoot.DispatchAsyncInitialize", 4,
       [root] {
         if (root) root->DispatchAsyncInitialize();
         return engine::CompletedTask();
       }},
  });
}

engine::Task<void> RevaRuv::StartConsent() {
  co_await ConsentManager::Instance().Initialize();
  engine::Forget(DispatchRequestConsents());
  Log::D("RevaRuv: DispatchRequestConsents called");
}

engine::Task<void> RevaRuv::InitNotification() {
  Log::D("InitNotification");
  NotificationManager& notifications = NotificationManager::Instance();
  _notificationStatus = notifications.ObservableNotificationStatus().Subscribe([](const std::string& status) {
    engine::Forget(MavoAnalytics::Instance().SetUserProperty("noti_perm", status));
  });
  notifications.InitNotification();
  notifications.InitListenerResumedStatus();
  Log::D("InitNotification completed");
  try {
    const bool autoRequest = Deployment().AutoRequestNotificationPermission();
    engine::Forget([](bool host) -> engine::Task<void> {
      const std::string status = co_await NotificationManager::Instance().CheckNotificationStatus(host);
      Log::I("[SDK] --- check notification status: " + status);
    }(autoRequest));
    Log::D("RevaRuv: DispatchRequestCheckNotificationStatus called");
  } catch (...) {
    Log::E("RevaRuv: DispatchRequestCheckNotificationStatus failed", kTag, std::current_exception());
    MavoAnalytics::Instance().LogException(std::current_exception());
  }
  co_return;
}

engine::Task<void> RevaRuv::DispatchRequestConsents() {
  if (Deployment().EnabledCustomConsents()) {
    Log::I("[SDK] --- custom consents enabled, skipping consent request ---");
    co_return;
  }
  if (NetworkUtils::IsNetworkConnected()) {
    co_await RunConsentSequence();
    co_return;
  }
  _subscription = NetworkUtils::ObservableConnectivityTrack().Subscribe(
      [this](const ConnectivityTrack& track) { ProcessConnectivityTrackChanged(track); });
  _debounceTimer = UniTimer::Delayed(std::chrono::milliseconds(static_cast<int64_t>(DebounceSeconds * 1000)),
                                     [this] { OnDebounceTimeout(); });
  _debounceTimer.Start();
}

void RevaRuv::ProcessConnectivityTrackChanged(const ConnectivityTrack& track) {
  Log::I(std::string("ProcessConnectivityTrackChanged ") + NetworkConnectionName(track.LastPrimaryNetwork()) + " => " +
             NetworkConnectionName(track.PrimaryNetwork()),
         kTag);
  if (track.PrimaryNetwork() == NetworkConnection::None) return;
  engine::Forget(RunConsentSequence());
  _subscription = engine::Subscription();
  _debounceTimer.Dispose();
}

void RevaRuv::OnDebounceTimeout() {
  _subscription = engine::Subscription();
  if (NetworkUtils::IsNetworkConnected()) {
    engine::Forget(RunConsentSequence());
  } else {
    engine::Forget(ConsentManager::Instance().RequestAtt("offline_debounce"));
  }
}

engine::Task<void> RevaRuv::RunConsentSequence() {
  Log::I("[SDK] --- start consent ---");
  ConsentManager& consent = ConsentManager::Instance();
  const UMPConsentStatus status = co_await consent.RequestConsents(true);
  Log::I(std::string("[SDK] --- consent status: ") + ConsentStatusName(status));
  co_await engine::SwitchToMainThread();
  co_await consent.RequestAttCompensationAfterDefaultConsent();
  try {
    co_await consent.RequestAgeSignals();
  } catch (...) {
    const auto error = std::current_exception();
    Log::W("RequestAgeSignalsAsync error " + MavoFoundation::MessageOf(error), kTag);
    MavoAnalytics::Instance().LogException(error);
  }
}

void RevaRuv::DispatchCheckNonGdprRegionsPrivacyPolicy() {
  const bool enabled = Deployment().EnableNonGdprRegionsPrivacyPolicy();
  Log::I(std::string("[SDK] DispatchCheckNonGdprRegionsPrivacyPolicyAsync config: ") + Bool(enabled));
  if (!enabled) return;
  const bool isEea = RegionUtils::IsEea();
  Log::I(std::string("[SDK] DispatchCheckNonGdprRegionsPrivacyPolicyAsync isEea: ") + Bool(isEea));
  if (!isEea) PrivacyManager::Instance().AfterAcceptPrivacy();
}

}  // namespace mavo::sdk::framework
