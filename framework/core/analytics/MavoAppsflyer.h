#pragma once
// The hub's attribution transmitter. It starts the attribution SDK (retrying with a bounded
// back-off on the engine's frame clock while the hub goes on), forwards only the events its
// configuration lists and that carry the maker's channel, reports ad revenue, passes consent and
// the messaging token on, applies the SDK's id to the hub, and turns the install's conversion data
// into the user properties "af_media_source" and "af_campaign". What arrives before the start
// waits, in order, until the first successful start and id read. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "framework/core/analytics/AppsFlyerConfig.h"
#include "framework/core/analytics/AppsflyerConversionData.h"
#include "framework/core/analytics/contract/AnalyticsConfig.h"
#include "framework/core/analytics/contract/IAnalyticsTransmitter.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKey.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

enum class AppsFlyerSdkState { Idle = 0, Prepared = 1, Initializing = 2, Initialized = 3 };
std::string ToString(AppsFlyerSdkState state);

class MavoAppsflyer final : public AnalyticsTransmitter {
 public:
  static std::shared_ptr<MavoAppsflyer> Prepare(AppsFlyerConfig config);
  explicit MavoAppsflyer(AppsFlyerConfig config) : _config(std::move(config)) {}

  engine::Task<void> Prepare() override;
  engine::Task<void> Initialize() override;
  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                 AnalyticsCapabilities capabilities,
                                 const std::optional<AppEventOptions>& options) override;
  // User properties and identifiers are not sent to the attribution service.
  void TransmitProperty(const std::string&, const std::string&) override {}
  engine::Task<TrackRevenueResult> TransmitAdRevenue(const ImpressionData& impression) override;
  void SetConsent(const ConsentData& consent) override;
  void OnFCMTokenReceived(const std::string& sender, const std::string& token) override;

  // The last conversion data applied in this process.
  static const std::optional<AppsflyerConversionData>& ConversionData() { return StaticConversionData(); }
  // The SDK's mediation-network code of an ad platform name.
  static int MapAdPlatformToMediationNetwork(const std::string& platform);
  // Back-off of the n-th failed start and of the n-th empty id read, in seconds.
  static int64_t StartRetryDelaySeconds(int retryCount);
  static int64_t IdRetryDelaySeconds(int retryCount);

  // Forgets the conversion data applied and its subscription (a new process, for tests).
  static void ResetProcessState();

  AppsFlyerSdkState State() const { return _sdkState; }
  std::size_t PendingActionCount() const { return _pending.size(); }
  engine::Task<std::string> RefreshAppsflyerId();

 private:
  engine::Task<void> InitializeInternal();
  void TryDispatchPendingAppsFlyerEventActions();
  void SafeDispatch(std::function<void()> action);
  bool IsValidEvent(const std::string& name) const;
  EventParamsConvertor GetEventParamsConvertor(const std::string& name, const std::optional<AppEventOptions>& options) const;
  engine::Task<void> CheckAndListenAppsflyerConversionData();
  static void ProcessAppsflyerConversionDataChanged(const AppsflyerConversionData& data);
  static std::optional<AppsflyerConversionData>& StaticConversionData();
  static engine::Subscription& ConversionSubscription();

  std::vector<std::function<void()>> _pending;
  AppsFlyerSdkState _sdkState = AppsFlyerSdkState::Idle;
  int64_t _prepareAt = 0;
  AppsFlyerConfig _config;
  std::optional<AnalyticsConfig> _analyticsConfig;
  int _retryCount = 0;
  UniTimer _retryTimer;
  int _retryFetchAppsflyerIdCount = 0;
  UniTimer _retryFetchAppsflyerIdTimer;
};

// The stored raw conversion data, so a later start need not wait for the SDK.
class MavoAppsflyerExtension {
 public:
  static const storage::PropertyKey& AppsFlyerConversionData();
  static engine::Task<void> SetAppsflyerConversionData(storage::AppProperty& property,
                                                       const std::optional<AppsflyerConversionData>& data);
  static engine::Task<std::optional<AppsflyerConversionData>> GetAppsflyerConversionData(
      storage::AppProperty& property);
};

}  // namespace mavo::sdk::framework
