#pragma once
// What the framework's services read of the core: the app description, the application's
// protocol and its delegates, the package root, whether the start has finished, and where
// captured failures go. It includes no service, so every service reaches it while the start
// (`RevaRuv`, startup/RevaRuv.h, which only the facade drives) names them as steps. One instance
// per process, made by the start.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/startup/AppEnv.h"

namespace mavo::sdk::framework {

class IGameAttributeDelegate;
class IAccountAuthDelegate;
class IAdsSpecDelegate;
class IAnalyticsDelegate;
class MigrationDelegate;

class RevaRuvCore {
 public:
  // Null before the first `Initialize` created it.
  static RevaRuvCore* Instance();
  // The instance; the first caller's app description, protocol and root are kept.
  static RevaRuvCore& EnsureCreated(std::shared_ptr<const framework::AppSpec> appSpec,
                                    std::shared_ptr<IRevaRuvProtocol> protocol, std::shared_ptr<MavoRoot> root);
  static int64_t ElapsedSinceSdkInitInMillis();
  // Hands the record to the application's crash monitor, then logs it at its level.
  static void CrashCaptured(const CrashRecord& record);
  // "init", then "creating_instance".
  static std::string SdkInitStage();
  // The running core's app description, else the generated one of the flavour "main" (made once).
  static std::shared_ptr<const framework::AppSpec> CurrentAppSpec();

  // Process-wide, so a reader that comes before the core exists still hears the end of its start:
  // false until the start has finished, then true; a reset makes it false again.
  static engine::Observable<bool> ObservableInitialized();
  bool IsInitialized() const;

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
  framework::MigrationDelegate* MigrationDelegate() const { return _protocol ? _protocol->MigrationDelegate() : nullptr; }
  ICrashMonitor* CrashMonitor() const { return _protocol ? _protocol->CrashMonitor() : nullptr; }

  // Back to the state at process start (tests).
  static void Reset();

 private:
  friend class RevaRuv;
  RevaRuvCore(std::shared_ptr<const framework::AppSpec> appSpec, std::shared_ptr<IRevaRuvProtocol> protocol,
              std::shared_ptr<framework::MavoRoot> root);

  // The start's marks: when `Initialize` began, the stage, and the end of the start.
  static void MarkInitStart();
  static void SetSdkInitStage(std::string stage);
  // Only the published instance's start counts: a start parked by a reset finishing later is ignored.
  void SetInitialized();

  std::shared_ptr<const framework::AppSpec> _appSpec;
  std::shared_ptr<IRevaRuvProtocol> _protocol;
  std::shared_ptr<framework::MavoRoot> _mavoRoot;
};

}  // namespace mavo::sdk::framework
