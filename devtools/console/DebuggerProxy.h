#pragma once
// The debug console's data source: one instance per process, created lazily (from any thread,
// one instance published) on first use. At every value of the framework's "initialised" signal
// it takes a snapshot of the identity values and the ad unit ids and raises `OnSDKInitComplete`;
// the account is read live at each call. Its ad hooks are fed by the console's ad observer; its
// two extra commands open the ad engine's debugger and send the zipped offline logs to the
// group-chat robot whose address is a run setting. The view half attaches through the adapter
// factory (`SetViewAdapterFactory`) and the proxy passes upward whether any console surface is
// shown. Main thread, except the creation.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devtools/console/DebuggerAdsController.h"
#include "devtools/console/IDebuggerProxy.h"
#include "devtools/console/IDebuggerViewAdapter.h"
#include "engine/core/Task.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

class DebuggerProxy final : public IDebuggerProxy {
 public:
  static constexpr const char* Version = "v26.6.4";
  static constexpr const char* Tag = "MavoDebugger";
  static constexpr int UploadTimeoutSeconds = 30;

  // The run's choices.
  struct Settings {
    // The robot's send address ("https://…/cgi-bin/webhook/send?key=K"); the key is a secret. Empty:
    // every upload fails at the robot's address check.
    std::string LogUploadWebhookUrl;
  };
  static void Configure(Settings settings);
  static std::string LogUploadWebhookUrl();

  using ViewAdapterFactory = std::function<std::shared_ptr<IDebuggerViewAdapter>(IDebuggerProxy&)>;

  // The do-nothing adapter used until a factory is known: it keeps subscribers and answers a
  // request to show the monitor with (false, false).
  class NullDebuggerViewAdapter final : public IDebuggerViewAdapter {
   public:
    VisibilityEvent::Handle AddVisibilityChanged(VisibilityEvent::Handler handler) override;
    void RemoveVisibilityChanged(VisibilityEvent::Handle handle) override;
    void ShowMonitor() override;
    void Dispose() override {}

   private:
    VisibilityEvent _visibilityChanged;
  };

  static DebuggerProxy& Instance();
  // Null: std::invalid_argument naming "factory". With the instance made, replaces its do-nothing
  // adapter with one from the factory (once; a later factory is ignored with a warning).
  static void SetViewAdapterFactory(ViewAdapterFactory factory);
  // Back to the state at process start (tests).
  static void Reset();

  ~DebuggerProxy() override;

  void ShowMonitor();

  // --- IDebuggerProxy ---
  std::string SdkVersion() const override { return _sdkVersion; }
  std::string ProductName() const override { return _productName; }
  std::string AppVersion() const override { return _appVersion; }
  std::string BundleId() const override { return _bundleId; }
  // The snapshot's, else the account store's current device as it is now: in a first run the
  // device record arrives after the framework's start, and no later start signal comes.
  std::string DeviceId() const override;
  std::string PushToken() const override { return _pushToken; }
  std::string FirebaseId() const override { return _firebaseId; }
  std::string AdjustId() const override { return {}; }
  std::string Idfa() const override { return _idfa; }
  std::string GpsAdId() const override { return _gpsAdId; }
  bool DebugMode() const override { return false; }
  std::optional<sdk::framework::MavoUser> CurrentUser() const override;
  std::optional<sdk::framework::CloudUser> CurrentFirebaseUser() const override;
  std::optional<TimePoint> FirebaseTokenLastRefreshTime() const override;
  std::vector<std::shared_ptr<sdk::framework::Credential>> Credentials() const override;
  std::vector<std::shared_ptr<sdk::framework::Credential>> DiscreteCredentials() const override;
  std::optional<sdk::framework::BindCredentialStrategy> GameBindStrategy() const override;
  // "Info/Qwt": "Send Offline Log to Qwt", which starts the upload.
  std::vector<OptionSpec> ExtraMainCommands() const override;

  // --- IAdServiceDelegate ---
  bool IsAdsReady() const override { return _isAdsReady; }
  std::string BannerId() const override { return _bannerId; }
  std::string InterstitialId() const override { return _interstitialId; }
  std::string RewardsId() const override { return _rewardsId; }
  AdStatusHook& OnBadsLoad() override { return _onBadsLoad; }
  AdStatusHook& OnBadsLoaded() override { return _onBadsLoaded; }
  AdStatusHook& OnBadsFailed() override { return _onBadsFailed; }
  AdStatusHook& OnBadsPaid() override { return _onBadsPaid; }
  AdStatusHook& OnBadsClick() override { return _onBadsClick; }
  AdStatusHook& OnIadsLoad() override { return _onIadsLoad; }
  AdStatusHook& OnIadsLoaded() override { return _onIadsLoaded; }
  AdStatusHook& OnIadsFailed() override { return _onIadsFailed; }
  AdStatusHook& OnIadsPaid() override { return _onIadsPaid; }
  AdStatusHook& OnIadsClick() override { return _onIadsClick; }
  AdStatusHook& OnIadsClose() override { return _onIadsClose; }
  AdStatusHook& OnRadsLoad() override { return _onRadsLoad; }
  AdStatusHook& OnRadsLoaded() override { return _onRadsLoaded; }
  AdStatusHook& OnRadsFailed() override { return _onRadsFailed; }
  AdStatusHook& OnRadsPaid() override { return _onRadsPaid; }
  AdStatusHook& OnRadsClick() override { return _onRadsClick; }
  AdStatusHook& OnRadsClose() override { return _onRadsClose; }
  // "Ads/Debugger": "Show Ads Debugger", which opens the ad engine's mediation debugger.
  std::vector<OptionSpec> AdsPlatformDebuggers() const override;

  // --- IRemoteConfigServiceDelegate ---
  std::map<std::string, std::string> RemoteData() const override;
  void ForceFetch() override;

  // Raised after every snapshot.
  sdk::framework::MulticastAction<> OnSDKInitComplete;
  // Raised when whether any console surface is shown changes.
  std::function<void(bool)> OnDebuggerVisible;
  bool IsSdkReady() const { return _isSdkReady; }
  // The attached adapter (the do-nothing one until a factory is known).
  const std::shared_ptr<IDebuggerViewAdapter>& ViewAdapter() const { return _viewAdapter; }

  // Zips the offline log folder and sends it to the robot; "文件发送成功！" or "文件发送失败！".
  engine::Task<bool> SendLogToQwt();
  // "<temp cache>/<app id>_<uid or "empty">_debug_log.zip", made afresh; "" on any failure.
  std::string GetLogZip() const;

 private:
  DebuggerProxy();
  void TakeSnapshot(bool initialized);
  void OnVisibilityChanged(bool optionsVisible, bool monitorVisible);
  void Attach(std::shared_ptr<IDebuggerViewAdapter> adapter);
  void AttachFactory(const ViewAdapterFactory& factory);

  std::shared_ptr<DebuggerAdsController> _adsController;
  bool _isAdsReady = false;
  std::string _bannerId, _interstitialId, _rewardsId;
  AdStatusHook _onBadsLoad, _onBadsLoaded, _onBadsFailed, _onBadsPaid, _onBadsClick;
  AdStatusHook _onIadsLoad, _onIadsLoaded, _onIadsFailed, _onIadsPaid, _onIadsClick, _onIadsClose;
  AdStatusHook _onRadsLoad, _onRadsLoaded, _onRadsFailed, _onRadsPaid, _onRadsClick, _onRadsClose;
  std::shared_ptr<IDebuggerViewAdapter> _viewAdapter;
  IDebuggerViewAdapter::VisibilityEvent::Handle _visibilityHandle = 0;
  std::optional<bool> _lastDebuggerVisible;
  bool _isSdkReady = false;
  std::string _sdkVersion = Version;
  std::string _productName, _appVersion, _bundleId, _deviceId, _pushToken, _firebaseId, _idfa, _gpsAdId;
  engine::Subscription _initialized;
};

}  // namespace mavo::varozu::debugger
