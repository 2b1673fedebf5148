#pragma once
// The root of the framework core. The facade runs `PrepareEnv` (the cloud platform's dependency
// check) and then `Initialize`: log set-up, the database with the app properties, the migration
// and the stored settings, the prepare table (each service awaited in turn), the lifecycle, the
// start table (every service started without waiting for another), the privacy check; then
// `ObservableInitialized` turns true. Everything else reads the app description, the protocol's
// delegates and the initialisation state through it. One instance per process.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/startup/AppEnv.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

class IGameAttributeDelegate;
class IAccountAuthDelegate;
class IAdsSpecDelegate;
class IAnalyticsDelegate;
class MigrationDelegate;
class ConnectivityTrack;

class RevaRuv {
 public:
  static constexpr float DebounceSeconds = 10.0f;

  // Null before the first `Initialize` created it.
  static RevaRuv* Instance();
  // Never fails.
  static engine::Task<void> PrepareEnv();
  static engine::Task<void> Initialize(AppEnv env);
  // The instance; the first caller's app description, protocol and root are kept.
  static RevaRuv& EnsureCreated(std::shared_ptr<const framework::AppSpec> appSpec,
                                std::shared_ptr<IRevaRuvProtocol> protocol, std::shared_ptr<MavoRoot> root);
  static int64_t ElapsedSinceSdkInitInMillis();
  static engine::Task<std::string> RequestNotificationPermission();
  // Hands the record to the application's crash monitor, then logs it at its level.
  static void CrashCaptured(const CrashRecord& record);
  // "init", then "creating_instance".
  static std::string SdkInitStage();

  engine::Observable<bool> ObservableInitialized() const { return _sdkInitialized.AsObservable(); }
  bool IsInitialized() const { return _sdkInitialized.Value(); }

  const std::shared_ptr<const framework::AppSpec>& GetAppSpec() const { return _appSpec; }
  const std::shared_ptr<framework::MavoRoot>& MavoRoot() const { return _mavoRoot; }
  const std::string& AppName() const { return _appSpec->AppName(); }
  const std::string& Flavor() const { return _appSpec->Flavor(); }
  const AppDetails& Details() const { return _appSpec->AppDetails(); }
  const framework::Deployment& Deployment() const { return _appSpec->Deployment(); }
  const framework::AdsProfile& AdsProfile() const { return _appSpec->AdsProfile(); }
  const framework::RemoteConfigSpec& RemoteConfigSpec() const { return _appSpec->RemoteConfigSpec(); }
  IAccountAuthDelegate* AccountAuthDelegate() const { return _protocol ? _protocol->AccountAuthDelegate() : nullptr; }
  IAdsSpecDelegate* AdsSpecDelegate() const { return _protocol ? _protocol->AdsSpecDelegate() : nullptr; }
  IAnalyticsDelegate* AnalyticsDelegate() const { return _protocol ? _protocol->AnalyticsDelegate() : nullptr; }
  IGameAttributeDelegate* GameAttributeDelegate() const {
    return _protocol ? _protocol->GameAttributeDelegate() : nullptr;
  }
  ICrashMonitor* CrashMonitor() const { return _protocol ? _protocol->CrashMonitor() : nullptr; }

  // Back to the state at process start (tests).
  static void Reset();

 private:
  RevaRuv(std::shared_ptr<const framework::AppSpec> appSpec, std::shared_ptr<IRevaRuvProtocol> protocol,
          std::shared_ptr<framework::MavoRoot> root);

  engine::Task<void> PrepareDatabase();
  engine::Task<void> DispatchInitializeSync();
  void DispatchInitializeAsync();
  engine::Task<void> StartConsent();
  engine::Task<void> DispatchRequestConsents();
  engine::Task<void> RunConsentSequence();
  void ProcessConnectivityTrackChanged(const ConnectivityTrack& track);
  void OnDebounceTimeout();
  engine::Task<void> InitNotification();
  void DispatchCheckNonGdprRegionsPrivacyPolicy();

  std::shared_ptr<const framework::AppSpec> _appSpec;
  std::shared_ptr<IRevaRuvProtocol> _protocol;
  std::shared_ptr<framework::MavoRoot> _mavoRoot;
  engine::ReactiveProperty<bool> _sdkInitialized{false};
  engine::Subscription _subscription;
  UniTimer _debounceTimer;
  engine::Subscription _notificationStatus;
};

}  // namespace mavo::sdk::framework
