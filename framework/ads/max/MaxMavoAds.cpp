/*
 * Starts the MAX SDK, hands out its ad units and carries out named commands. The start sets the
 * segments, builds the bidding adapters, initializes the SDK and applies its settings only after a
 * successful answer. Interstitial and rewarded units are made on first request and cached by unit
 * id under one mutex, while each banner request makes a new unit. A unit receives the Amazon
 * adapter that exists when it is created, so the start has to come first where bids are wanted.
 * The units share one impression relay, so a listener set later also serves units made earlier.
 */
#include "framework/ads/max/MaxMavoAds.h"

#include <charconv>
#include <variant>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "framework/ads/max/MaxAdEventBundleFactory.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxBanner.h"
#include "framework/ads/max/MaxAdsFlags.h"
#include "framework/ads/max/MaxAxonEventTrackingTransmitter.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/ads/max/MaxInterstitial.h"
#include "framework/ads/max/MaxRewarded.h"
#include "framework/core/ads/AdPlatform.h"
#include "framework/core/ads/AdsEventTrackingConfig.h"
#include "framework/core/ads/AdsSegmentsProvider.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/analytics/EventTransmitStrategy.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::MediationSdk;
constexpr const char* kTag = MaxMavoAds::TAG;

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

// True for an empty text too. Only space, tab, carriage return and line feed count as blank.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// For "  ab " the first kept index is 2 and the last 3, so substr(2, 2) gives "ab".
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

MaxAdsException Invalid(std::string message) {
  return MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", std::move(message));
}

// Writes the shortest text that reads back as the same double, whatever the locale: 0.1 gives
// "0.1" and 3.0 gives "3".
std::string NumberText(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// A value of the command's argument as the invariant culture writes it; none for a null.
std::optional<std::string> TextOf(const ObjectValue& value) {
  return std::visit(
      [](const auto& v) -> std::optional<std::string> {
        using V = std::decay_t<decltype(v)>;
        // The bool branch has to come before the last one, where `std::to_string` would write 1 or
        // 0.
        if constexpr (std::is_same_v<V, std::monostate>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<V, std::string>) {
          return v;
        } else if constexpr (std::is_floating_point_v<V>) {
          return NumberText(static_cast<double>(v));
        } else {
          return std::to_string(v);
        }
      },
      value);
}

// Strings are taken out by value because `dump` would add quotes. Integers, arrays and objects do
// go through `dump`: 5 gives "5" and [1,2] gives "[1,2]".
std::optional<std::string> TextOf(const engine::Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_number_float()) return NumberText(value.get<double>());
  return value.dump();
}

// `any_cast` matches the exact stored type and converts nothing, so each accepted type needs its
// own line. A type not listed here gives its type name as the text, not its value.
std::optional<std::string> TextOf(const std::any& value) {
  if (!value.has_value()) return std::nullopt;
  if (const auto* text = std::any_cast<std::string>(&value)) return *text;
  // A null character pointer counts as a null value, like an empty `any`.
  if (const auto* chars = std::any_cast<const char*>(&value)) return *chars ? std::optional<std::string>(*chars) : std::nullopt;
  if (const auto* object = std::any_cast<ObjectValue>(&value)) return TextOf(*object);
  if (const auto* json = std::any_cast<engine::Json>(&value)) return TextOf(*json);
  if (const auto* flag = std::any_cast<bool>(&value)) return *flag ? "True" : "False";
  if (const auto* number = std::any_cast<int>(&value)) return std::to_string(*number);
  if (const auto* wide = std::any_cast<int64_t>(&value)) return std::to_string(*wide);
  if (const auto* real = std::any_cast<double>(&value)) return NumberText(*real);
  // Widened to double before it is written, so 0.5f gives "0.5" but 0.1f gives
  // "0.10000000149011612".
  if (const auto* single = std::any_cast<float>(&value)) return NumberText(*single);
  return std::string(value.type().name());
}

using Dictionary = std::map<std::string, std::any>;

// Each value stays a Json inside its `any`; `TextOf` unwraps it when the SDK's texts are made.
Dictionary FromJsonObject(const engine::Json& object) {
  Dictionary out;
  for (const auto& [key, value] : object.items()) out[key] = value;
  return out;
}

// eventParams: a dictionary as it is, another string-keyed one without blank keys and nulls, a
// JSON object's members; anything else refused.
Dictionary ConvertParams(const std::any& value) {
  // Copied without filtering; blank keys and nulls in it are dropped later by
  // `ToTrackEventParameters`.
  if (const auto* exact = std::any_cast<Dictionary>(&value)) return *exact;
  if (const auto* map = std::any_cast<ObjectMap>(&value)) {
    Dictionary out;
    for (const auto& [key, item] : *map)
      if (!Blank(key) && !IsNull(item)) out[key] = item;
    return out;
  }
  // A Json that is an array, a number or null does not pass this test and ends in the exception
  // below.
  if (const auto* json = std::any_cast<engine::Json>(&value); json && json->is_object()) return FromJsonObject(*json);
  throw std::invalid_argument("TrackEvent eventParams 必须是 Dictionary");
}

// A missing key, a null and a blank text all give none, which lets the caller try another key. A
// number is accepted as its text, so 7 becomes "7", and " level_up " becomes "level_up".
template <class Map>
std::optional<std::string> NameUnder(const Map& map, const char* key) {
  auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  const std::optional<std::string> text = TextOf(found->second);
  if (!text || Blank(*text)) return std::nullopt;
  return Trimmed(*text);
}

template <class Map>
bool Present(const Map& map, const char* key) {
  auto found = map.find(key);
  if (found == map.end()) return false;
  // An `any` can be non-empty and still hold a null Json or a null `ObjectValue`, so both are
  // looked for before `has_value` decides.
  if constexpr (std::is_same_v<typename Map::mapped_type, std::any>) {
    if (const auto* json = std::any_cast<engine::Json>(&found->second); json && json->is_null()) return false;
    if (const auto* object = std::any_cast<ObjectValue>(&found->second); object && IsNull(*object)) return false;
    return found->second.has_value();
  } else {
    return !IsNull(found->second);
  }
}

// The key must be in the map, as the lookup is not checked: call it after `Present` has said true.
// An `any` is copied as it is, not nested in a second one; an `ObjectValue` gets wrapped.
template <class Map>
std::any ValueUnder(const Map& map, const char* key) {
  return std::any(map.find(key)->second);
}

struct TrackedEvent {
  std::string name;
  Dictionary parameters;
};

// The command's argument: an event bundle, or a dictionary naming the event under "eventName"
// (else "eventKey") with its parameters under "eventParams" or as JSON under "eventParamsJson".
template <class Map>
TrackedEvent FromDictionary(const Map& map) {
  TrackedEvent event;
  std::optional<std::string> name = NameUnder(map, "eventName");
  // A blank "eventName" counts as missing: {"eventName": " ", "eventKey": "buy"} is tracked as
  // "buy".
  if (!name) name = NameUnder(map, "eventKey");
  if (!name) throw std::invalid_argument("TrackEvent 缺少 eventName/eventKey");
  event.name = *name;
  // "eventParams" wins when both are given; the JSON text is read only if the former is absent or
  // null.
  if (Present(map, "eventParams")) {
    event.parameters = ConvertParams(ValueUnder(map, "eventParams"));
  } else if (Present(map, "eventParamsJson")) {
    const std::optional<std::string> json = TextOf(ValueUnder(map, "eventParamsJson"));
    // A blank text is no error and leaves the event without parameters.
    if (json && !Blank(*json)) {
      engine::Json parsed;
      try {
        parsed = engine::Json::parse(*json);
      } catch (const std::exception& e) {
        throw std::invalid_argument(std::string("TrackEvent eventParamsJson 非法: ") + e.what());
      }
      // The text "null" parses without an exception, so it is caught here with its own message;
      // "[1]" is refused by the next line.
      if (parsed.is_null()) throw std::invalid_argument("TrackEvent eventParamsJson 解析结果为空");
      if (!parsed.is_object()) throw std::invalid_argument("TrackEvent eventParamsJson 非法: not a JSON object");
      event.parameters = FromJsonObject(parsed);
    }
  }
  return event;
}

// Accepts the argument by its exact type and reports a bad one as `std::invalid_argument`, which
// `Invoke` turns into InvalidArgument. A bundle's name is passed on untrimmed and unchecked, so
// `Invoke` has to do both.
TrackedEvent ParseTrackEvent(const std::any& argument) {
  if (const auto* bundle = std::any_cast<AdsEventBundle>(&argument)) {
    TrackedEvent event{bundle->EventName, {}};
    for (const auto& [key, value] : bundle->Parameters) event.parameters[key] = value;
    return event;
  }
  if (const auto* dictionary = std::any_cast<Dictionary>(&argument)) return FromDictionary(*dictionary);
  if (const auto* map = std::any_cast<ObjectMap>(&argument)) return FromDictionary(*map);
  throw std::invalid_argument("TrackEvent 参数类型必须是 AdsEventBundle 或 Dictionary<string, object?>");
}

// Texts for the SDK: blank keys, nulls and empty texts left out.
std::map<std::string, std::string> ToTrackEventParameters(const Dictionary& parameters) {
  // {"a": 1, "b": "", " ": "x"} becomes {"a": "1"}. Keys are not trimmed, and a value of spaces
  // alone is kept.
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : parameters) {
    if (Blank(key)) continue;
    const std::optional<std::string> text = TextOf(value);
    if (text && !text->empty()) out[key] = *text;
  }
  return out;
}

// Empty while the framework has not started, in which case the OpenWrap adapter only warns.
std::string StoreUrl() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  // This desktop stands in for the Android build.
  return reva ? reva->Details().AndroidGooglePlayUrl() : std::string();
}

// Unreadable settings count as no debug. It must not throw, because `InitSdk` also calls it while
// putting together the context of another failure.
bool DebugMode() {
  try {
    return MavoSettings::Instance().DebugMode.Get();
  } catch (...) {
    return false;
  }
}

}  // namespace

// The init subscription sits in a shared atomic because the SDK's handler and the timeout hold it
// as well as this object; 0 means there is none.
MaxMavoAds::MaxMavoAds(MediationSdk& sdk, platform::adnetwork::HeaderBidder& bidder)
    : _sdk(sdk),
      _bidder(bidder),
      _relay(std::make_shared<MaxImpressionRelay>()),
      _initSubscription(std::make_shared<std::atomic<MediationSdk::Subscription>>(0)) {
  // The default source of the segments; `CreateMaxSegments` calls whatever this member holds at
  // the time of the start.
  segmentsSource = []() -> engine::Task<platform::adnetwork::SegmentCollection> {
    platform::adnetwork::SegmentCollection collection;
    for (SegmentData& segment : co_await AdsSegmentsProvider::CreateSegmentsAsync())
      collection.push_back({segment.Key, std::move(segment.Values)});
    co_return collection;
  };
}

// `exchange` gives the id to one taker only, so the destructor, the handler and the timeout cannot
// each end the same subscription.
MaxMavoAds::~MaxMavoAds() { _sdk.Unsubscribe(_initSubscription->exchange(0)); }

std::string MaxMavoAds::AdPlatform() const { return AdPlatform::Define("MAX").Name(); }

// Returns a copy taken under the lock, so the caller can walk it while units are still being
// added.
AdsUnitMap MaxMavoAds::InterstitialAds() const {
  std::lock_guard lock(_unitsMutex);
  return _interstitialAds;
}

AdsUnitMap MaxMavoAds::RewardedAds() const {
  std::lock_guard lock(_unitsMutex);
  return _rewardedAds;
}

void MaxMavoAds::SetAdsImpressionListener(std::shared_ptr<IAdsImpressionListener> listener) {
  // Null is refused, so through this method a listener can be replaced but not removed.
  if (!listener) throw Invalid("广告展示监听器不能为空");
  _relay->SetListener(std::move(listener));
}

std::shared_ptr<IAdsImpressionListener> MaxMavoAds::AdsImpressionListener() const { return _relay->Listener(); }

void MaxMavoAds::NotifyAdsImpression(const MaxAdEventBundle& bundle) const { _relay->Notify(bundle); }

// --- start ---

engine::Task<void> MaxMavoAds::CreateMaxSegments() {
  platform::adnetwork::SegmentCollection segments = co_await segmentsSource();
  // The source may resume on another thread, so the switch comes after its await and before the
  // SDK call.
  co_await engine::SwitchToMainThread();
  _sdk.SetSegmentCollection(std::move(segments));
}

engine::Task<bool> MaxMavoAds::InitSdk(std::optional<MavoUser>) {
  try {
    // Segments are optional to the start: a failure here is logged and the SDK is initialized
    // without them.
    co_await CreateMaxSegments();
  } catch (...) {
    Log::W("Create MaxSegments failed: " + Message(std::current_exception()), kTag);
  }
  // Carries an unexpected error out of the catch block, to become both the "error" text and the
  // cause of the exception thrown at the end.
  std::exception_ptr failure;
  try {
    const bool debug = DebugMode();
    if (HasAmazonAds()) {
      // Each start with Amazon enabled makes a new adapter; units already created keep the one
      // they were given.
      _maxCustomAmazon = std::make_shared<MaxCustomAmazon>(_sdk, _bidder, debug);
      Log::I("Amazon广告适配器初始化成功", kTag);
    }
    _maxCustomPubmatic = std::make_shared<MaxCustomPubmatic>(StoreUrl());
    Log::I("Pubmatic广告适配器初始化成功", kTag);
    // A false answer becomes an exception here, which the first handler below passes on unchanged.
    if (!co_await InitializeMaxSdk())
      throw MaxAdsException::Create(MaxAdsErrorCode::InitializationFailed, "", "", "MAX SDK初始化失败");
    // From now on the SDK's callbacks reach the units on its own thread.
    _sdk.SetInvokeEventsOnMainThread(false);
    _sdk.SetMuted(false);
    _sdk.SetVerboseLogging(debug);
    _sdk.SetExtraParameter("enable_black_screen_fixes", "true");
    Log::I("MAX SDK初始化成功", kTag);
    co_return true;
  } catch (const MaxAdsException&) {
    // Already has its own code and context, such as those of the Amazon adapter, so it is not
    // wrapped a second time.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  throw MaxAdsException::Create(MaxAdsErrorCode::InitializationFailed, "", "", "MAX SDK初始化失败",
                                {{"error", Message(failure)},
                                 {"hasAmazonAds", BoolText(HasAmazonAds())},
                                 {"isDebug", BoolText(DebugMode())}},
                                failure);
}

// Answers the SDK's own result, or false after `InitializedWait` without one. An exception on the
// way, including a cancelled wait, is logged and also answered as false, so the caller sees one
// kind of failure.
engine::Task<bool> MaxMavoAds::InitializeMaxSdk() {
  try {
    co_await engine::SwitchToMainThread();
    // The SDK's handler alone keeps the answer's source; the timeout reaches it weakly and this frame
    // only awaits its task. An SDK that drops the handler unanswered (a reset) cancels the wait, where a
    // source held here would keep this frame, and the manager awaiting it, alive for ever.
    auto answer = std::make_shared<engine::TaskCompletionSource<bool>>();
    // The task and the weak pointer have to be taken before `answer` is moved into the handler
    // below.
    const engine::Task<bool> initializedTask = answer->GetTask();
    std::weak_ptr<engine::TaskCompletionSource<bool>> pending = answer;
    auto subscription = _initSubscription;
    // Local copies let the handler and the timeout do without capturing `this`.
    MediationSdk* sdk = &_sdk;
    // The first answer counts; the handler then leaves.
    sdk->Unsubscribe(subscription->exchange(0));
    subscription->store(sdk->SubscribeSdkInitialized(
        [answer = std::move(answer), subscription, sdk](const platform::adnetwork::SdkConfiguration& configuration) {
          // Unsubscribing can destroy this closure and its captures, so the source needs a second
          // owner until the result is set.
          const auto source = answer;  // outlives this handler's removal
          sdk->Unsubscribe(subscription->exchange(0));
          source->TrySetResult(configuration.isSuccessfullyInitialized);
        }));
    // A silent SDK would hold the start, and the manager's retries, for ever.
    engine::TimerHandle timeout = _timers.After(
        static_cast<double>(InitializedWait.count()),
        [pending, subscription, sdk] {
          const auto source = pending.lock();  // held while the handler that owns it is dropped
          // Nothing is left to do once the source has gone or has its answer, which also makes a
          // timer that outlives a failed wait harmless.
          if (!source || source->IsCompleted()) return;
          sdk->Unsubscribe(subscription->exchange(0));
          Log::W("MAX SDK初始化超时: " + std::to_string(InitializedWait.count()) + "s", kTag);
          source->TrySetResult(false);
        },
        engine::TimeKind::Unscaled);
    // Called only once the handler and the timeout are in place, so that even a quick answer finds
    // its subscriber.
    _sdk.InitializeSdk();
    const bool initialized = co_await initializedTask;
    _timers.Cancel(timeout);
    co_return initialized;
  } catch (...) {
    Log::E("MAX SDK初始化失败: " + Message(std::current_exception()), kTag);
  }
  co_return false;
}

// --- units ---

std::shared_ptr<Ads> MaxMavoAds::InterstitialFor(const framework::AdUnitId& unitId,
                                                 const std::optional<AdSlotId>& slotId, bool fromProfile) {
  // Held through the whole creation, so two threads asking for the same id get the same unit.
  std::lock_guard lock(_unitsMutex);
  // Inserts an empty entry when the id is new. For a cached unit the slot id passed in is ignored:
  // the one from the first request stays.
  auto& slot = _interstitialAds[unitId];
  if (slot) return slot;
  if (!fromProfile) Log::W("插屏广告未创建, 广告单元ID: " + unitId.Id(), kTag);
  try {
    auto unit = std::make_shared<MaxInterstitial>(unitId, slotId, _maxCustomAmazon, _sdk, _relay);
    unit->Init();
    // Stored only after `Init` has succeeded, so a half-started unit is never handed out.
    slot = unit;
  } catch (...) {
    // Removes the empty entry made by the lookup, so that `InterstitialAds` shows no null unit and
    // the next request tries again.
    _interstitialAds.erase(unitId);
    throw;
  }
  if (fromProfile) Log::I("创建插屏广告实例成功, 广告单元ID: " + unitId.Id(), kTag);
  return slot;
}

engine::Task<std::shared_ptr<Ads>> MaxMavoAds::GetInterstitialAds(AdId id) {
  // With a given id, a creation failure is thrown straight from this call; the profile's path
  // below returns it inside a failed task, under the code Internal.
  if (!(id == AdId::Invalid())) return engine::FromResult(InterstitialFor(id.AdUnitId, id.AmazonAdSlotId, false));
  try {
    RevaRuvCore* reva = RevaRuvCore::Instance();
    if (!reva) throw std::logic_error("the framework has not started");
    const AdsProfile& profile = reva->AdsProfile();
    if (!profile.InterstitialId) throw std::logic_error("the ads profile names no interstitial unit");
    return engine::FromResult(InterstitialFor(*profile.InterstitialId, profile.AmazonInterstitialSlotId, true));
  } catch (...) {
    return engine::FromException<std::shared_ptr<Ads>>(std::make_exception_ptr(MaxAdsException::Create(
        MaxAdsErrorCode::Internal, "", "", "获取插屏广告实例失败", {{"adUnitId", "null"}}, std::current_exception())));
  }
}

engine::Task<std::shared_ptr<Ads>> MaxMavoAds::GetRewardsAds() {
  try {
    RevaRuvCore* reva = RevaRuvCore::Instance();
    if (!reva) throw std::logic_error("the framework has not started");
    const AdsProfile& profile = reva->AdsProfile();
    if (!profile.RewardsId) throw std::logic_error("the ads profile names no rewarded unit");
    std::lock_guard lock(_unitsMutex);
    // Follows the same pattern as `InterstitialFor`: the lookup inserts an empty entry, which is
    // filled after `Init` or erased on failure.
    auto& slot = _rewardedAds[*profile.RewardsId];
    if (!slot) {
      try {
        auto unit = std::make_shared<MaxRewarded>(*profile.RewardsId, profile.AmazonRewardedSlotId, _maxCustomAmazon, _sdk,
                                                  _relay);
        unit->Init();
        slot = unit;
      } catch (...) {
        _rewardedAds.erase(*profile.RewardsId);
        throw;
      }
      Log::I("创建激励广告实例成功", kTag);
    }
    return engine::FromResult(slot);
  } catch (...) {
    // A missing framework, a missing unit id and a failed creation all come back as this one task
    // error, with the original exception as its cause.
    return engine::FromException<std::shared_ptr<Ads>>(std::make_exception_ptr(
        MaxAdsException::Create(MaxAdsErrorCode::Internal, "", "", "获取激励广告实例失败", {}, std::current_exception())));
  }
}

engine::Task<std::shared_ptr<Ads>> MaxMavoAds::CreateBannerAds(std::string scene,
                                                             std::shared_ptr<AdsLifecycleObserver> observer) {
  try {
    RevaRuvCore* reva = RevaRuvCore::Instance();
    if (!reva) throw std::logic_error("the framework has not started");
    const AdsProfile& profile = reva->AdsProfile();
    // A profile without a banner id passes an empty one, which the banner's constructor refuses;
    // the caller then gets the failed task below with that refusal as its cause.
    auto unit = std::make_shared<MaxBanner>(profile.BannerId.value_or(framework::AdUnitId{}), profile.AmazonBannerSlotId,
                                            _maxCustomAmazon, std::move(observer), _sdk, _relay);
    Log::I("创建横幅广告实例成功，场景: " + (scene.empty() ? std::string("默认") : scene), kTag);
    // No reference is kept here, so the unit's life is up to the caller.
    return engine::FromResult(std::shared_ptr<Ads>(unit));
  } catch (...) {
    return engine::FromException<std::shared_ptr<Ads>>(std::make_exception_ptr(
        MaxAdsException::Create(MaxAdsErrorCode::Internal, "", "", "创建横幅广告实例失败",
                                {{"scene", scene.empty() ? std::string("null") : scene}}, std::current_exception())));
  }
}

engine::Task<std::shared_ptr<Ads>> MaxMavoAds::GetNativeInterstitialAds(AdId) {
  Log::W("Native interstitial is not supported in MaxMavoAds, return FakeAds.");
  // Whatever id was asked for, the caller gets the shared `FakeAds` object and a task that
  // succeeds.
  return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
}

std::set<AdType> MaxMavoAds::GetSupportedAdType() const {
  std::set<AdType> types{AdType::Interstitial, AdType::Rewarded};
  RevaRuvCore* reva = RevaRuvCore::Instance();
  // The conditional yields a copy whose life the reference extends, so it is valid with and
  // without a framework.
  const auto& banner = reva ? reva->AdsProfile().BannerId : std::nullopt;
  // Only the banner depends on the profile; interstitial and rewarded are reported even if it
  // names no unit for them.
  if (banner && !Blank(banner->Id())) types.insert(AdType::Banner);
  return types;
}

std::optional<std::string> MaxMavoAds::GetConfig(const std::string& type) const {
  if (type.empty()) throw Invalid("配置类型不能为空");
  // Every type that is not empty gets the same answer.
  return "0";
}

// --- commands ---

engine::Task<std::any> MaxMavoAds::Invoke(std::string method, std::any argument) {
  // This is no coroutine: refusals and failures are thrown from the call itself, and the returned
  // task is already complete.
  if (method.empty()) throw Invalid("方法名称不能为空");
  try {
    if (method == TrackEventMethod) {
      TrackedEvent event;
      try {
        event = ParseTrackEvent(argument);
      } catch (const std::invalid_argument& e) {
        // Being a MaxAdsException, it passes the outer handlers unchanged, while other exceptions
        // are wrapped as Internal with the method's name.
        throw Invalid(e.what());
      }
      // A name from a dictionary is trimmed already; one from a bundle is not, and a blank one has
      // to be refused before it reaches the SDK.
      event.name = Trimmed(event.name);
      if (event.name.empty()) throw Invalid("TrackEvent eventName 不能为空");
      Log::I("[AxonEvents] key:" + event.name, kTag);
      _sdk.TrackEvent(event.name, ToTrackEventParameters(event.parameters));
    } else if (method == OpenDebuggerMethod) {
      _sdk.ShowMediationDebugger();
    } else {
      // An unknown method is not an error to the caller: it is logged and the call completes with
      // an empty result.
      Log::W("未知的方法: " + method, kTag);
    }
  } catch (const MaxAdsException&) {
    throw;
  } catch (...) {
    throw MaxAdsException::Create(MaxAdsErrorCode::Internal, "", "", "执行方法失败", {{"method", method}},
                                  std::current_exception());
  }
  return engine::FromResult(std::any());
}

std::vector<std::shared_ptr<AnalyticsTransmitter>> MaxMavoAds::BuildAdsEventTrackingTransmitters(
    const AdsEventTrackingConfig& config) {
  std::vector<std::shared_ptr<AnalyticsTransmitter>> transmitters;
  auto axon = config.Strategies.find(AdsEventTrackingType::Axon);
  // Axon is the one strategy read here; a configuration without it gives an empty list.
  if (axon != config.Strategies.end()) transmitters.push_back(MaxAxonEventTrackingTransmitter::Prepare(axon->second));
  return transmitters;
}

}  // namespace mavo::sdk::framework::ads
