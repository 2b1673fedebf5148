/*
 * Brings the attribution SDK up in steps and holds events, ad revenue and the messaging token in
 * one queue until it runs. Prepare hands the SDK its keys and callback receiver, Initialize starts
 * it, and InitializeInternal repeats itself from a timer until StartSDK no longer throws; it then
 * reads the id, releases _pending and turns to the conversion data. _sdkState decides whether a
 * call goes straight to the SDK or into _pending. The conversion data and its subscription belong
 * to the process, not to one transmitter. Prepare has to finish before Initialize is called.
 */
#include "framework/core/analytics/MavoAppsflyer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/records/ImpressionData.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/analytics/MavoAppsflyerManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/utils/DictionaryExtensions.h"
#include "framework/core/utils/HashSetExtensions.h"
#include "framework/core/utils/MathUtils.h"
#include "framework/core/utils/StringExtensions.h"
#include "platform/appsflyer/AppsFlyerSdk.h"

namespace mavo::sdk::framework {
namespace {

using platform::appsflyer::AppsFlyerSdk;
constexpr const char* kTag = "Appsflyer";

AppsFlyerSdk& Sdk() { return AppsFlyerSdk::Instance(); }

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Absent parameters give an empty map, so the event is still sent, just without values.
std::map<std::string, std::string> ToStrings(const std::optional<ObjectMap>& parameters) {
  std::map<std::string, std::string> out;
  if (parameters)
    for (const auto& [key, value] : *parameters) out[key] = DictionaryExtensions::TextOf(value);
  return out;
}

std::string Text(const std::map<std::string, std::string>& map) { return DictionaryExtensions::ToFullString(map); }

// Past the table the numbers only grow; capping the index keeps the addition from wrapping.
int64_t Backoff(int n, int64_t low, int64_t high) {
  // The Fibonacci value is then held between low and high. A value of 1 becomes 2 seconds for a
  // start and 3 for an id read; 89 stays 89 for a start but is cut to 60 for an id read.
  return std::clamp<int64_t>(MathUtils::Fibonacci(std::clamp(n, 0, 40)), low, high);
}

const char* BoolText(bool value) { return value ? "True" : "False"; }
// Keeps a third outcome apart in the logs: an empty value prints "null", not "False".
std::string BoolText(const std::optional<bool>& value) { return value ? BoolText(*value) : "null"; }

// Three outcomes: empty when the user's record has no entry for this type, true for Granted, false
// for any other status. SetConsent passes the empty case on as it is.
std::optional<bool> Granted(const ConsentData& consent, ConsentType type) {
  const auto it = consent.Consents.find(type);
  if (it == consent.Consents.end()) return std::nullopt;
  return it->second == ConsentStatus::Granted;
}

// The variable exists so that the registration runs during static initialisation; its value is not
// read.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  // Process-wide: what a test's process applied stays out of the next one.
  MavoAppsflyer::ResetProcessState();
});

}  // namespace

// --- configuration ---

const AppsflyerEventRule& AppsflyerEventRule::Default() {
  static const AppsflyerEventRule rule{};
  return rule;
}

const AppsflyerEventRule& AppsflyerEventRule::Revenue() {
  static const AppsflyerEventRule rule{&AppsflyerEventRule::ValueToAfRevenue};
  return rule;
}

// Moves one amount to the key "af_revenue", trying "value" before "revenue" and stopping at the
// first hit. {value: 1.5, revenue: 2} becomes {revenue: 2, af_revenue: 1.5}. An "af_revenue"
// already present is overwritten when a key is moved. The caller's map is untouched, and absent
// parameters come back as an empty map.
std::optional<ObjectMap> AppsflyerEventRule::ValueToAfRevenue(const std::optional<ObjectMap>& parameters) {
  ObjectMap copy = parameters ? *parameters : ObjectMap{};
  for (const char* key : {"value", "revenue"}) {
    const auto it = copy.find(key);
    if (it == copy.end()) continue;
    // The value is copied out before the erase, which invalidates the iterator.
    ObjectValue moved = it->second;
    copy.erase(it);
    copy["af_revenue"] = std::move(moved);
    break;
  }
  return copy;
}

AppsFlyerStrategy AppsFlyerStrategy::Create(const std::vector<AppsflyerEventDefinition>& definitions,
                                            std::optional<Matchers> priorityMatchers) {
  std::map<std::string, AppsflyerEventRule> events;
  for (const auto& definition : definitions) {
    // emplace leaves an existing entry alone and reports it, so a repeated name throws instead of
    // one rule silently winning.
    if (!events.emplace(definition.EventName, definition.Rule).second)
      throw std::invalid_argument("an attribution event defined twice: " + definition.EventName);
  }
  return AppsFlyerStrategy(std::move(events), std::move(priorityMatchers));
}

std::string ToString(AppsFlyerSdkState state) {
  switch (state) {
    case AppsFlyerSdkState::Idle: return "Idle";
    case AppsFlyerSdkState::Prepared: return "Prepared";
    case AppsFlyerSdkState::Initializing: return "Initializing";
    case AppsFlyerSdkState::Initialized: return "Initialized";
  }
  return "Unknown";
}

// --- the transmitter ---

std::shared_ptr<MavoAppsflyer> MavoAppsflyer::Prepare(AppsFlyerConfig config) {
  // Builds the object only; its state stays Idle until the member Prepare runs.
  return std::make_shared<MavoAppsflyer>(std::move(config));
}

std::optional<AppsflyerConversionData>& MavoAppsflyer::StaticConversionData() {
  static std::optional<AppsflyerConversionData> data;
  return data;
}

engine::Subscription& MavoAppsflyer::ConversionSubscription() {
  static engine::Subscription subscription;
  return subscription;
}

void MavoAppsflyer::ResetProcessState() {
  // The subscription goes first, so no delivery can fill the data again after it is cleared.
  ConversionSubscription().Dispose();
  StaticConversionData().reset();
}

int64_t MavoAppsflyer::StartRetryDelaySeconds(int retryCount) { return Backoff(retryCount, 2, 600); }
int64_t MavoAppsflyer::IdRetryDelaySeconds(int retryCount) { return Backoff(retryCount, 3, 60); }

// Runs once per transmitter, from Idle. The state becomes Prepared before the first suspension, so
// a second call made during the waits below is turned away. For the same reason the state alone
// does not show that InitSDK has run: await this task before calling Initialize.
engine::Task<void> MavoAppsflyer::Prepare() {
  if (_sdkState != AppsFlyerSdkState::Idle) {
    Log::W("AppsFlyer already prepared or initializing. Current state: " + ToString(_sdkState), kTag);
    co_return;
  }
  // Start of the "duration" reported with "af_sdk_start"; it therefore includes the time spent on
  // failed starts.
  _prepareAt = NowMs();
  _sdkState = AppsFlyerSdkState::Prepared;
  co_await engine::SwitchToMainThread{};
  if (MavoAppsflyerManager::Instance()) {
    Log::W("AppsFlyerAttributionManager is already mounted to the scene, no need to mount it again.", "Appsflyer");
  } else {
    Log::W("AppsFlyerAttributionManager is not mounted yet, mounting it now.", "Appsflyer");
    MavoAppsflyerManager::CreateComponent();
  }
  // Instance() yields a new manager only once its Awake has run, so it is read again after this
  // frame and not kept from before.
  co_await engine::NextFrame();

  Sdk().SetIsDebug(_config.DebugMode);
  Sdk().InitSDK(_config.DevKey, _config.AppId, MavoAppsflyerManager::Instance());
  MavoAnalytics& hub = MavoAnalytics::Instance();
  const std::map<std::string, std::string> data{
      {"device_id", hub.DeviceId()}, {"user_pseudo_id", hub.LatestUserIdentification().FirebaseAppInstanceId}};
  // The ids are the device's: the log keeps only their ends.
  std::map<std::string, std::string> masked;
  for (const auto& [key, value] : data) masked[key] = StringExtensions::ToSecretString(value, 3);
  Log::I("AppsFlyer userProperties: " + Text(masked), kTag);
  // A failure here is logged and preparation goes on; the SDK can still be started without these
  // ids.
  try {
    Sdk().SetAdditionalData(data);
    Sdk().SetCustomerUserId(hub.DeviceId());
  } catch (...) {
    Log::W("Failed to get AppsFlyerId " + engine::DescribeException(std::current_exception()), kTag);
  }
  // When this throws, _analyticsConfig stays empty and SetConsent applies no remote switch.
  try {
    _analyticsConfig = RemoteConfigManager::Instance().GetAnalyticsConfig();
  } catch (...) {
    Log::W("Failed to get AnalyticsConfig", kTag);
  }
}

// Only the Prepared state leads to a start. A call while a retry is pending finds Initializing and
// is refused, which keeps the retry timer the one driver of further attempts.
engine::Task<void> MavoAppsflyer::Initialize() {
  if (_sdkState == AppsFlyerSdkState::Prepared) {
    _sdkState = AppsFlyerSdkState::Initializing;
    co_await InitializeInternal();
  } else if (_sdkState == AppsFlyerSdkState::Initialized) {
    Log::D("AppsFlyer already initialized", kTag);
  } else {
    Log::W("AppsFlyer not in Initializing state. Current state: " + ToString(_sdkState), kTag);
  }
}

// Entered from Initialize and again from the retry timer. The state stays Initializing through
// failed attempts, and that is what lets a retry past the second check.
engine::Task<void> MavoAppsflyer::InitializeInternal() {
  if (_sdkState == AppsFlyerSdkState::Initialized) {
    Log::D("AppsFlyer already initialized", kTag);
    co_return;
  }
  if (_sdkState != AppsFlyerSdkState::Initializing) {
    Log::W("AppsFlyer not in Initializing state. Current state: " + ToString(_sdkState), kTag);
    co_return;
  }
  // A throw from StartSDK is what counts as a failed start; a normal return is taken as success.
  std::optional<std::string> failure;
  try {
    Sdk().StartSDK();
  } catch (...) {
    failure = engine::DescribeException(std::current_exception());
  }
  if (failure) {
    // Counted before the delay is worked out, so the first failure waits for n = 1. The wait is
    // never under 2 or over 600 seconds.
    ++_retryCount;
    _retryTimer.Dispose();
    Log::W("[" + std::to_string(_retryCount) + "] Failed to initialize AppsFlyer; SDK: " + *failure, kTag);
    // The timer is this transmitter's own, so it goes away with it.
    _retryTimer = UniTimer::Delayed(std::chrono::seconds(StartRetryDelaySeconds(_retryCount)),
                                    [this] { engine::Forget(InitializeInternal()); });
    _retryTimer.Start();
    // The caller of Initialize is released after the first failed attempt; later attempts run
    // detached from the timer.
    co_return;
  }
  // From here Transmit and SafeDispatch reach the SDK directly, while what was queued earlier
  // stays in _pending until the id read below returns.
  _sdkState = AppsFlyerSdkState::Initialized;
  // "latency" counts from the core's initialisation and "duration" from Prepare: prepared at 1000
  // ms and started at 6500 ms gives a duration of 5500.
  MavoAnalytics::Instance().LogMavoEvent(
      "af_sdk_start", {{"latency", ObjectValue(static_cast<int64_t>(RevaRuvCore::ElapsedSinceSdkInitInMillis()))},
                       {"duration", ObjectValue(static_cast<int64_t>(NowMs() - _prepareAt))}});
  // One read is awaited, not a successful one: an empty id also returns, leaving its retries to a
  // timer, so a missing id does not hold the queue back.
  const std::string id = co_await RefreshAppsflyerId();
  TryDispatchPendingAppsFlyerEventActions();
  // Not awaited, so reading the stored data does not delay the end of Initialize.
  engine::Forget(CheckAndListenAppsflyerConversionData());
  Log::D("AppsFlyer Initialized: " + StringExtensions::ToSecretString(id, 3), kTag);
}

void MavoAppsflyer::TryDispatchPendingAppsFlyerEventActions() {
  // The queue is emptied into a local first, so an action that queues another one appends to
  // _pending and not to the vector being walked.
  auto actions = std::move(_pending);
  _pending.clear();
  for (auto& action : actions) {
    // Guarded one by one, so a throwing action does not cost the ones behind it.
    try {
      action();
    } catch (...) {
      Log::W("Failed to run a pending AppsFlyer action " + engine::DescribeException(std::current_exception()), kTag);
    }
  }
}

// Once started, the action runs inside this call and its exceptions reach the caller; a queued
// action runs later and has its exceptions logged by the dispatcher.
void MavoAppsflyer::SafeDispatch(std::function<void()> action) {
  if (_sdkState == AppsFlyerSdkState::Initialized) {
    action();
  } else {
    _pending.push_back(std::move(action));
  }
}

// Exact names are checked before the matchers, and null matchers are skipped. A name that neither
// covers is not sent.
bool MavoAppsflyer::IsValidEvent(const std::string& name) const {
  if (_config.Strategy.ExplicitEvents().count(name)) return true;
  for (const auto& matcher : _config.Strategy.PriorityMatchers())
    if (matcher && matcher->Match(name)) return true;
  return false;
}

// A convertor given with the event wins over the one in its configured rule. An event admitted
// only by a matcher has no rule here, so without its own convertor its parameters go out
// unconverted.
EventParamsConvertor MavoAppsflyer::GetEventParamsConvertor(const std::string& name,
                                                            const std::optional<AppEventOptions>& options) const {
  try {
    if (options && options->AppsflyerParamsConvertor) return options->AppsflyerParamsConvertor;
    const auto& events = _config.Strategy.ExplicitEvents();
    if (const auto it = events.find(name); it != events.end()) return it->second.Convertor;
  } catch (...) {
    Log::W("GetEventParamsConvertor failed " + engine::DescribeException(std::current_exception()), kTag);
  }
  return {};
}

// The result tells what was sent during this call. A queued event returns empty capabilities and
// is recorded later through DeferredRecordEvent; refused events and failures return empty as well.
AnalyticsCapabilities MavoAppsflyer::Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                              AnalyticsCapabilities capabilities,
                                              const std::optional<AppEventOptions>& options) {
  try {
    if (!capabilities.HasCapability(AnalyticsCapabilities::Mavo) || !IsValidEvent(name)) {
      Log::D("Event is not allowed to be transmitted " + name, kTag);
      return AnalyticsCapabilities::EmptyCapabilities();
    }
    std::optional<ObjectMap> converted = parameters;
    if (const auto convertor = GetEventParamsConvertor(name, options)) {
      // A convertor that returns nothing leaves the original parameters in place.
      if (auto result = convertor(parameters)) converted = std::move(result);
    }
    auto strings = ToStrings(converted);
    if (_sdkState == AppsFlyerSdkState::Initialized) {
      Sdk().SendEvent(name, strings);
      Log::I("Appsflyer SendEvent Success: " + name + " " + Text(strings), kTag);
      return AnalyticsCapabilities::AppsFlyerCapabilities();
    }
    // The text form is fixed now, so a queued event carries the values it had when logged. The
    // deferred record gets the original parameters, not the converted ones.
    _pending.push_back([this, name, strings = std::move(strings), parameters] {
      Sdk().SendEvent(name, strings);
      DeferredRecordEvent(name, parameters, AnalyticsCapabilities::AppsFlyerCapabilities());
    });
  } catch (...) {
    Log::W("Failed to transmit event to AppsFlyer " + engine::DescribeException(std::current_exception()), kTag);
  }
  return AnalyticsCapabilities::EmptyCapabilities();
}

int MavoAppsflyer::MapAdPlatformToMediationNetwork(const std::string& platform) {
  using platform::appsflyer::MediationNetwork;
  // Compared in lower case, so "MAX" and "max" both give ApplovinMax. A platform that matches none
  // of the names is reported as Custom.
  const std::string lowered = HashSetExtensions::ToLowerInvariant(platform);
  MediationNetwork network = MediationNetwork::Custom;
  if (lowered == "max") network = MediationNetwork::ApplovinMax;
  else if (lowered == "admob") network = MediationNetwork::GoogleAdMob;
  else if (lowered == "ulp") network = MediationNetwork::IronSource;
  return static_cast<int>(network);
}

// Before the SDK has started, the returned task stays open until the queue is released, so whoever
// awaits it waits for the start too.
engine::Task<TrackRevenueResult> MavoAppsflyer::TransmitAdRevenue(const ImpressionData& impression) {
  auto orUnknown = [](const std::string& text) { return text.empty() ? std::string("unknown") : text; };
  const std::vector<std::pair<std::string, std::string>> extra{{"country", orUnknown(impression.Country)},
                                                               {"ad_unit", orUnknown(impression.UnitId)},
                                                               {"ad_type", orUnknown(impression.UnitFormat)},
                                                               {"placement", orUnknown(impression.NetworkPlacementId)}};
  Log::I("AppsFlyer Start TransmitAdRevenue", kTag);
  engine::TaskCompletionSource<TrackRevenueResult> done;
  // Captures copies, because a queued action can run long after the caller's impression is gone.
  SafeDispatch([impression, extra, done]() mutable {
    platform::appsflyer::AdRevenueData record;
    record.monetizationNetwork = impression.NetworkName;
    record.mediationNetwork =
        static_cast<platform::appsflyer::MediationNetwork>(MapAdPlatformToMediationNetwork(impression.Platform));
    record.currencyIso4217Code = impression.Currency;
    record.eventRevenue = impression.PublisherRevenue;
    Sdk().LogAdRevenue(record, std::map<std::string, std::string>(extra.begin(), extra.end()));
    // The result hands back the record's fields together with the four extra ones, so the caller
    // sees the values that were reported.
    ObjectMap sent{{"ad_network", impression.NetworkName},
                   {"ad_currency", impression.Currency},
                   {"ad_revenue", impression.PublisherRevenue},
                   {"ad_platform", impression.Platform}};
    for (const auto& [key, value] : extra) sent[key] = value;
    Log::I("AppsFlyer End TransmitAdRevenue", kTag);
    done.TrySetResult(TrackRevenueResult{AnalyticsCapabilities::AppsFlyerCapabilities(), std::move(sent)});
  });
  co_return co_await done.GetTask();
}

// Does not go through SafeDispatch: consent is handed to the SDK at once, whatever the state.
void MavoAppsflyer::SetConsent(const ConsentData& consent) {
  try {
    Log::I(std::string("Appsflyer SetConsent ") + BoolText(consent.IsEea), kTag);
    platform::appsflyer::ConsentRecord record;
    if (consent.IsEea) {
      record.isUserSubjectToGDPR = true;
      // The user's own answer decides; the remote switch may only take the consent away.
      record.hasConsentForDataUsage = Granted(consent, ConsentType::AdUserData);
      // Without a loaded configuration the user's answer stands. With the switch off, even a
      // Granted answer or a missing one becomes false; with it on, a refusal stays false. Ad
      // personalisation is not affected by the switch.
      if (_analyticsConfig && !_analyticsConfig->AppsflyerForceDataUsage) record.hasConsentForDataUsage = false;
      record.hasConsentForAdsPersonalization = Granted(consent, ConsentType::AdPersonalization);
    } else {
      // Outside the EEA the stored answers are not consulted and both consents are reported as
      // given.
      record.isUserSubjectToGDPR = false;
      record.hasConsentForDataUsage = true;
      record.hasConsentForAdsPersonalization = true;
    }
    Sdk().SetConsentData(record);
    Log::D("SetAppsflyer complete! GDPR:" + BoolText(record.isUserSubjectToGDPR) +
               " hasConsentForDataUsage:" + BoolText(record.hasConsentForDataUsage) +
               " hasConsentForAdsPersonalization:" + BoolText(record.hasConsentForAdsPersonalization),
           kTag);
  } catch (...) {
    Log::W("Failed to set consent", kTag);
  }
}

void MavoAppsflyer::OnFCMTokenReceived(const std::string&, const std::string& token) {
  // The empty check and the try block sit inside the action, so they work the same whether it runs
  // now or from the queue.
  SafeDispatch([token] {
    try {
      Log::I("FCM Token Received: " + StringExtensions::ToSecretString(token, 2), kTag);
      if (!token.empty()) Sdk().UpdateServerUninstallToken(token);
    } catch (...) {
      Log::W("Failed to process FCM token: " + engine::DescribeException(std::current_exception()), kTag);
    }
  });
}

// Returns the id, an empty text when the SDK has none yet, or "unknown" after an exception. Only
// the empty case sets the retry timer.
engine::Task<std::string> MavoAppsflyer::RefreshAppsflyerId() {
  co_await engine::SwitchToMainThread{};
  std::string id;
  try {
    id = Sdk().GetAppsFlyerId();
    if (id.empty()) {
      // The hub gets a placeholder in the meantime; a later successful read replaces it through
      // the same call.
      MavoAnalytics::Instance().ApplyAppsFlyerId("unknown", true);
      ++_retryFetchAppsflyerIdCount;
      // Drops the earlier timer, so at most one id retry is outstanding even when this public
      // method is called again.
      _retryFetchAppsflyerIdTimer.Dispose();
      Log::W("Failed to get AppsFlyerId, retrying...", kTag);
      _retryFetchAppsflyerIdTimer =
          UniTimer::Delayed(std::chrono::seconds(IdRetryDelaySeconds(_retryFetchAppsflyerIdCount)),
                            [this] { engine::Forget(RefreshAppsflyerId()); });
      _retryFetchAppsflyerIdTimer.Start();
      co_return id;
    }
    MavoAnalytics::Instance().ApplyAppsFlyerId(id, true);
    Log::I("AppsFlyer Id: " + StringExtensions::ToSecretString(id, 2), kTag);
    co_return id;
  } catch (...) {
    Log::W("Failed to refresh AppsFlyerId: " + engine::DescribeException(std::current_exception()), kTag);
  }
  co_return "unknown";
}

// Takes one of two ways: stored data is applied and ends the work, otherwise the manager's
// observable is followed until data arrives.
engine::Task<void> MavoAppsflyer::CheckAndListenAppsflyerConversionData() {
  try {
    if (!MavoAppsflyerManager::Instance()) {
      Log::W("AppsFlyer Manager is not initialized, cannot check conversion data.", kTag);
      co_return;
    }
    std::optional<AppsflyerConversionData> stored;
    if (storage::AppProperty::IsInitialized())
      stored = co_await MavoAppsflyerExtension::GetAppsflyerConversionData(storage::AppProperty::Instance());
    if (stored) {
      Log::I("Appsflyer Conversion Data already exists: " + stored->RawConversionData(), kTag);
      // Set before processing, so the comparison there finds equal data and does not write it back
      // to storage.
      StaticConversionData() = stored;
      ProcessAppsflyerConversionDataChanged(*stored);
      co_return;
    }
    Log::D("First Fetch Appsflyer Conversion Data", kTag);
    // The subscription is shared by the process; disposing the old one keeps a second transmitter
    // from adding a second listener.
    ConversionSubscription().Dispose();
    // Fetched again, because the manager may have been destroyed while the stored data was being
    // read.
    MavoAppsflyerManager* manager = MavoAppsflyerManager::Instance();
    if (!manager) co_return;
    // The lambda captures nothing of this object, so the subscription may outlive the transmitter
    // that made it.
    ConversionSubscription() = manager->ObservableConversionData().Subscribe(
        [](const AppsflyerConversionData& data) { ProcessAppsflyerConversionDataChanged(data); });
  } catch (...) {
    Log::E("Unexpected error in CheckAndFetchAppsflyerConversionData: " + engine::DescribeException(std::current_exception()), kTag);
  }
}

void MavoAppsflyer::ProcessAppsflyerConversionDataChanged(const AppsflyerConversionData& data) {
  Log::I("[Appsflyer]: ConversionData changed: " + data.RawConversionData(), kTag);
  std::string source = data.GetMediaSource().value_or("");
  // With no media source, an organic install reports "organic" and any other "unknown", so the
  // property is never set to an empty text.
  if (source.empty()) source = data.IsOrganicInstall() ? "organic" : "unknown";
  MavoAnalytics& hub = MavoAnalytics::Instance();
  engine::Forget(hub.SetUserProperty("af_media_source", source));
  std::string campaign = data.GetCampaign().value_or("");
  if (campaign.empty()) campaign = "unknown";
  engine::Forget(hub.SetUserProperty("af_campaign", campaign));
  auto& current = StaticConversionData();
  // The user properties above are set on every call; storing happens only when the data differs
  // from what this process last applied, or when nothing was applied yet.
  if (!current || !(*current == data)) {
    // With the storage not ready the data still counts as applied in this process but is not kept,
    // so a later start listens to the SDK again.
    if (storage::AppProperty::IsInitialized())
      engine::Forget(MavoAppsflyerExtension::SetAppsflyerConversionData(storage::AppProperty::Instance(), data));
    current = data;
    Log::I("Appsflyer Conversion Data changed!!!", kTag);
  }
  data.Dump();
}

// --- the stored conversion data ---

const storage::PropertyKey& MavoAppsflyerExtension::AppsFlyerConversionData() {
  static const storage::PropertyKey key = storage::PropertyKey::General("appsflyer_conversion_data", "appsflyer");
  return key;
}

engine::Task<void> MavoAppsflyerExtension::SetAppsflyerConversionData(storage::AppProperty& property,
                                                                      const std::optional<AppsflyerConversionData>& data) {
  // Empty raw data is refused, so it cannot replace a usable stored value.
  if (!data || data->RawConversionData().empty()) {
    Log::W("Appsflyer conversion data is invalid!! Not setting to property", "appsflyer");
    co_return;
  }
  co_await property.SetString(AppsFlyerConversionData(), data->RawConversionData());
}

engine::Task<std::optional<AppsflyerConversionData>> MavoAppsflyerExtension::GetAppsflyerConversionData(
    storage::AppProperty& property) {
  const std::string raw = co_await property.GetString(AppsFlyerConversionData(), "");
  // An empty text counts as nothing stored, which sends the caller on to listen to the SDK.
  if (raw.empty()) co_return std::nullopt;
  co_return AppsflyerConversionData(raw);
}

}  // namespace mavo::sdk::framework
