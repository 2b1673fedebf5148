#pragma once
// The framework's one analytics hub. Every event, user property and screen goes to the built-in
// channels its flags name (Firebase at once; Facebook and the maker's uploader once each has
// started, held in order until then) and to the registered transmitters, which receive nothing
// before the transmitter lifecycle reaches the state an operation waits for (held in one queue,
// in order). With the debug mode on, each event the transmitters saw is also a line of the
// offline log "analytics".
// Main thread, except the transmitter registry and queue, which one reader-writer lock guards.
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ExceptionInfo.h"
#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/ads/records/ImpressionData.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/core/analytics/contract/Analytics.h"
#include "framework/core/analytics/contract/AnalyticsCapabilities.h"
#include "framework/core/analytics/contract/AnalyticsConfig.h"
#include "framework/core/analytics/contract/AppEventOptions.h"
#include "framework/core/analytics/contract/IAnalyticsTransmitter.h"
#include "framework/core/analytics/contract/UserIdentification.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

enum class TransmitterLifecycleState { Created = 0, Preparing = 1, Prepared = 2, Initializing = 3, Initialized = 4 };
enum class FacebookSdkState { Idle = 0, Initializing = 1, Initialized = 2 };
enum class RevaRuvState { Idle = 0, Initializing = 1, Initialized = 2 };

class MavoAnalytics final : public Analytics {
 public:
  struct LoggedEvent {
    std::string name;
    ObjectMap parameters;
    AnalyticsCapabilities capabilities;
  };
  struct PendingTransmitterOperation {
    std::function<engine::Task<void>()> Operation;
    std::string Description;
    TransmitterLifecycleState DispatchableState;
  };
  // The uploader has no sink in this build yet, so what waits for it is bounded (oldest dropped).
  static constexpr std::size_t kMaxPendingUploaderActions = 5000;

  static MavoAnalytics& Instance();
  // The tracking-authorisation refresh of the start (the consent service, above the hub, installs
  // it). Returns true, for a namespace-scope constant.
  static bool SetAttStatusRefresh(std::function<engine::Task<void>()> refresh);

  bool ReleaseMode() const override { return true; }
  engine::Task<std::string> GetAppInstanceId() override;

  // The start-up's synchronous step: custom transmitters, the journal, the Facebook start.
  engine::Task<void> Prepare();
  // The start-up's asynchronous step; a second call only logs "Analytics already initialized.".
  engine::Task<void> Initialize();
  bool IsInitialized() const { return _initialized; }

  void SetScreen(std::string_view screenName,
                 std::optional<AnalyticsCapabilities> overrideCapabilities = std::nullopt) override;
  void LogEvent(std::string_view eventName, const ObjectMap& parameters,
                std::optional<AppEventOptions> overrideOptions = std::nullopt) override;
  using Analytics::LogEventEx;
  engine::Task<void> SetUserProperty(std::string_view key, std::string_view value,
                                     std::optional<AnalyticsCapabilities> overrideCapabilities = std::nullopt) override;
  void LogException(std::exception_ptr exception) override;
  void LogException(const engine::ExceptionInfo& exception);
  void LogFirebase(std::string_view message) override;
  // An event for the maker's uploader only.
  void LogMavoEvent(std::string_view eventName, const ObjectMap& parameters) override;
  void SetUserPropertyForMavo(std::string_view key, std::string_view value);
  // Hands the framework's custom signals ("fb_ad_revenue_days", "revaruv_build_number") to remote
  // configuration.
  engine::Task<void> RefreshSdkCustomSignals();
  // The stored ids again, and the A/B bucket as the user property "mavo_ab_group".
  engine::Task<void> ApplyLatestProperties();
  // The info properties: "first_open_time" and the lifetime-days count.
  void LogInfo();
  // The Firebase id again, every transmitter's own id, and the device's advertising id.
  engine::Task<void> RefreshIds();
  // After an account switch: the info properties and the ids again.
  void RefreshSession();
  // Starts the maker's uploader; what waited for it runs in order.
  engine::Task<void> InitMavo(std::string firebaseId, std::string deviceId);
  // The remote "analytics_config" (none: every built-in channel).
  void RefreshAnalyticsConfig();
  // The uploader's audit and fault reports: the event "dev_audit".
  void LogDevAudit(const ObjectMap& data);

  // The transmitter registry; registration closes when the prepare phase starts.
  void RegisterTransmitter(std::shared_ptr<IAnalyticsTransmitter> transmitter);
  void UnregisterTransmitter(const std::shared_ptr<IAnalyticsTransmitter>& transmitter);
  template <class T>
  std::shared_ptr<T> GetTransmitter() const {
    std::shared_lock lock(_transmitterLock);
    for (const auto& t : _transmitters) {
      if (auto typed = std::dynamic_pointer_cast<T>(t)) return typed;
    }
    return nullptr;
  }
  TransmitterLifecycleState LifecycleState() const;
  std::size_t PendingTransmitterOperationCount() const;
  // The prepare and initialize phases of the transmitters (started by `Initialize`).
  engine::Task<void> DispatchPrepareTransmitter();
  engine::Task<void> DispatchInitializeTransmitter();
  // Runs `operation` now when the lifecycle is at or past `state`, else queues it.
  void DispatchOrPending(std::function<engine::Task<void>()> operation, std::string description,
                         TransmitterLifecycleState state);
  // "NA" for an empty text; " ", ";", "|", "=" and ":" escaped.
  static std::string EscapeDescription(std::string_view text);

  // A cloud-messaging token or message the service raised, to every transmitter at once (each
  // holds what it cannot send yet).
  void TransmitFCMTokenReceived(const std::string& sender, const std::string& token);
  void TransmitFirebaseMessageReceived(const std::string& sender, const ObjectMap& message);

  // The journal line of an event a transmitter sent later.
  void DeferredRecordEvent(const std::string& name, const std::optional<ObjectMap>& parameters,
                           AnalyticsCapabilities capabilities);

  // --- the reports beside events (MavoAnalyticsReports.cpp) ---
  // One identifier: an empty one only warns, a user id outside letters, digits and "._:@-" (or
  // longer than 128) is refused with an error line; otherwise Firebase, the uploader (when the flags name
  // it), the identification, the store (when persistent) and the transmitters, as each one needs.
  void ApplyUserId(std::string_view id, bool persistent);
  void ApplyDeviceId(std::string_view id, bool persistent);
  void ApplyFirebaseId(std::string_view id, bool persistent);
  void ApplyAppsFlyerId(std::string_view id, bool persistent);
  void ApplyGoogleAdId(std::string_view id, bool persistent);

  // The purpose-consent string to the four Google consents, for a device in one of the
  // configuration's DMA countries (none given: the hub's); elsewhere, or for a string that is not
  // all "0" and "1", an empty consent set. Answers the four results ("1" granted) or "".
  engine::Task<std::string> RefreshConsents(std::optional<AnalyticsConfig> config = std::nullopt);
  // The consent to every transmitter, once they are prepared.
  void DispatchConsents(const ConsentData& consent);

  // An ad shown or clicked: "iads_imp" / "iads_clk" and the like by ad type, and Facebook's
  // "AdImpression" / "AdClick"; an unknown type is logged and sends nothing.
  void LogAdDisplay(std::string_view adType, std::string_view scene, std::string_view adName,
                    const ObjectMap& parameters);
  void LogAdClick(std::string_view adType, std::string_view scene, std::string_view adName,
                  const ObjectMap& parameters = {});
  // One paid impression: "ad_impression", the format's "*ads_paid" and every transmitter's revenue.
  void TrackAdRevenue(const ImpressionData& impression);
  struct RevenueOrder {
    std::optional<std::string> OrderType;
    std::optional<std::string> OrderId;
    std::optional<std::string> ProductId;
    std::optional<int64_t> TransactionTime;
    std::optional<bool> Sandbox;
  };
  void LogAdRevenue001(double revenue, std::string_view platform, std::string_view currency,
                       const RevenueOrder& order = {});
  void LogAdRevenue020(double revenue, std::string_view platform, std::string_view currency,
                       const RevenueOrder& order = {});
  void LogExtendedAdRevenue(std::string_view name, double revenue, std::string_view platform,
                            std::string_view currency, const RevenueOrder& order = {});
  // The impression's revenue added to the running total of each cumulative threshold of the
  // deployment (or of `thresholds`); a total that reaches its threshold is reported and restarts.
  // One impression at a time. Answers the names reported.
  engine::Task<std::set<std::string>> AccumulateAndLogExtendedAdRevenue(const ImpressionData& impression);
  engine::Task<std::set<std::string>> AccumulateAndLogExtendedAdRevenue(ImpressionData impression,
                                                                        std::set<double> thresholds);
  // A threshold's name part: 0.05 -> "005", 1 -> "1"; "" when outside 0 to 5 or reserved.
  static std::string GetCumulativeThresholdName(double threshold);
  void LogPurchase(double amount, std::string_view currency, std::string_view contentId, std::string_view adPlatform,
                   const ObjectMap& parameters);

  // --- A/B properties (MavoAnalyticsAb.cpp) ---
  // One experiment assignment: its property, the value, and whether it waits for one of its
  // activation events before it is injected.
  struct AbAssignment {
    std::string Property;
    std::string Value;
    bool RequiresActivation = false;
    std::vector<std::string> ActivationEvents;
  };
  // Assignments given in place of the remote ones (read at each refresh), then a refresh.
  void SetAbAssignments(std::vector<AbAssignment> assignments);
  // Open with the deployment's enhanced A/B switch and an A/B transmitter registered.
  bool AbActivationGate() const;
  // The known and activated properties of the store (group "mavo_ab"); refreshes wait for it.
  engine::Task<void> RestoreAbActivationStateFromPersistence();
  // Injects what may be: to the uploader as user properties, to the transmitters as one map.
  void RefreshAbProperties();
  void TrackAbActivationEvent(std::string_view eventName);
  void TransmitABProperties(const std::map<std::string, std::string>& properties);
  const std::set<std::string>& ActivatedAbProperties() const { return _abActivated; }

  AnalyticsCapabilities Capabilities() const { return _capabilities; }
  const std::optional<AnalyticsConfig>& Config() const { return _config; }
  const std::string& DeviceId() const { return _deviceId; }
  const std::string& ScreenName() const { return _screenName; }
  UserIdentification LatestUserIdentification() const { return _identification.Value(); }
  // The identification, the current one first; a new value at every identifier applied.
  engine::Observable<UserIdentification> ObservableUserIdentification() const { return _identification.AsObservable(); }
  FacebookSdkState FacebookState() const { return _facebookState; }
  RevaRuvState UploaderState() const { return _uploaderState; }
  std::size_t PendingFacebookCount() const { return _pendingFacebook.size(); }
  std::size_t PendingUploaderCount() const { return _pendingUploader.size(); }
  bool HasPersistentLog() const { return _persistentLog; }
  const std::shared_ptr<AnalyticsRecorder>& Recorder() const { return _recorder; }

  // What the hub was asked to send, newest last (bounded), for tests and the debug tools.
  const std::deque<LoggedEvent>& Events() const { return _events; }
  const std::vector<std::pair<std::string, std::string>>& UserProperties() const { return _properties; }
  // The latest value of a user property, none when it was never set.
  std::optional<std::string> GetUserProperty(std::string_view key) const;

  // Back to the state at process start (tests).
  static void Reset();

 private:
  // A custom A/B transmitter is left out when one is registered already or the deployment's
  // enhanced A/B switch is off (each logged).
  static std::function<engine::Task<void>()> AttStatusRefreshNow();
  bool SkipCustomAbTransmitter(const IAnalyticsTransmitter& transmitter) const;
  MavoAnalytics();

  void StartFacebook();
  void PostToFacebook(std::function<void()> action);
  void PostToUploader(std::function<void()> action);
  void TransmitInternal(const std::string& name, const std::optional<ObjectMap>& parameters,
                        AnalyticsCapabilities capabilities, const std::optional<AppEventOptions>& options);
  void TransmitPropertyInternal(const std::string& key, const std::string& value);
  void WriteEventLine(const std::string& name, const std::optional<ObjectMap>& parameters,
                      AnalyticsCapabilities capabilities);
  std::vector<std::shared_ptr<IAnalyticsTransmitter>> SnapshotTransmitters() const;
  engine::Task<void> FlushPendingTransmitterOperations(TransmitterLifecycleState state, bool finalise);
  engine::Task<void> InternalInitialize();
  engine::Task<void> ApplyFirstOpenTime();
  engine::Task<void> ApplyLifetimeDays();
  void StoreUserProperty(const std::string& key, const std::string& value);
  // The transmitter step of an identifier, and its store.
  void TransmitIdentifier(std::string gate, std::string logKey, std::string id,
                          void (IAnalyticsTransmitter::*operation)(const std::string&));
  void UpdateUserIdentification(UserIdentification identification);
  // The options of a report event: the strategy's (or the hub's flags) less `removed`.
  AppEventOptions ReportOptions(const std::string& name, int removed) const;
  void LogRevenueEvent(std::string_view name, double revenue, std::string_view platform, std::string_view currency,
                       const RevenueOrder& order);
  void LogAdEvent(bool display, std::string_view adType, std::string_view scene, std::string_view adName,
                  const ObjectMap& parameters);

  std::string _screenName;
  AnalyticsCapabilities _capabilities = AnalyticsCapabilities::FullCapabilities();
  std::vector<std::function<void()>> _pendingFacebook;
  FacebookSdkState _facebookState = FacebookSdkState::Idle;
  std::deque<std::function<void()>> _pendingUploader;
  RevaRuvState _uploaderState = RevaRuvState::Idle;
  bool _prepared = false;
  bool _initialized = false;
  std::optional<AnalyticsConfig> _config;
  std::string _deviceId;
  engine::BehaviorSubject<UserIdentification> _identification{UserIdentification{}};
  bool _persistentLog = false;
  std::shared_ptr<AnalyticsRecorder> _recorder;
  std::uint64_t _generation = 0;
  engine::Subscription _remoteConfig;  // callbacks of an earlier life (before a reset) are dropped

  std::vector<std::shared_ptr<IAnalyticsTransmitter>> _transmitters;
  mutable std::shared_mutex _transmitterLock;
  std::deque<PendingTransmitterOperation> _pendingOperations;
  TransmitterLifecycleState _lifecycle = TransmitterLifecycleState::Created;
  bool _registrationClosed = false;
  bool _prepareDispatched = false;
  bool _initializeDispatched = false;

  std::vector<AbAssignment> _abAssignments;
  std::set<std::string> _abKnown;
  std::set<std::string> _abActivated;
  std::map<std::string, std::string> _abInjected;  // what the transmitters heard last
  bool _abStateRestored = false;
  bool _abAssignmentsGiven = false;  // else they are read from remote configuration at each refresh

  std::deque<LoggedEvent> _events;
  std::uint64_t _eventsDropped = 0;  // so an event's place is found again after older ones went
  // Keeps `event` (dropping the oldest past the bound); its place counted from the first event.
  std::uint64_t KeepEvent(LoggedEvent event);
  std::vector<std::pair<std::string, std::string>> _properties;
};

}  // namespace mavo::sdk::framework
