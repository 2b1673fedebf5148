/*
 * Receives the plug-in's Java callbacks and turns them into events for the C++ listeners. The
 * constructors register one lambda per Java method name. The relay methods are described in two
 * constant tables, split by argument count, and all of them run through `HandleRelay`, which
 * converts the maps, builds the event, logs it and calls the listener. Analytics events take the
 * same steps inside their own lambda, while a response goes straight to the gate. An exception at
 * any step of an event ends in `Report`, so the order convert, build, log, deliver also decides
 * what has already happened when one fails.
 */
#include "framework/nativeads/jni/PlexaAdsCallbackProxies.h"

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "framework/core/log/logger/Logger.h"
#include "framework/core/native/AndroidConvertor.h"
#include "framework/core/native/AndroidNativeGate.h"
#include "framework/nativeads/records/PlexaAdsException.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using ::platform::native::JavaValue;
using platform::native::AndroidConvertor;
using platform::native::NativeMap;
using platform::native::NativeValue;

// Checked before a debug line is put together, so the event's `ToString` costs nothing when the
// level is off.
constexpr int32_t kDebugLevel = 1;

mavo::sdk::varozu::logger::Logger& KitLog() { return mavo::sdk::varozu::logger::Logger::Instance(); }

// Reports a handling failure as one error entry; logging itself must not raise into the plug-in.
void Report(const char* message, ExceptionContext context, std::exception_ptr cause) noexcept {
  // An exception leaving this `noexcept` function would end the process, so a failure while
  // building or logging the entry is dropped.
  try {
    AdHandleResultFailedException(message, std::move(context), std::move(cause)).LogException(LogLevel::Error);
  } catch (...) {
  }
}

// One relay method: its names and texts, and how its converted maps become an event.
struct RelayMethod {
  const char* name;
  const char* error;
  const char* conversion;
  // `second` is null for entries of `kOneMap` and set for those of `kTwoMaps`. The two-map
  // builders dereference it untested, so an entry must stand in the table that matches its
  // argument count.
  std::function<std::shared_ptr<const RelayEvent>(const NativeMap& first, const NativeMap* second)> build;
};

// Shared builder for the events made from the ad map alone; the second argument is ignored.
template <class Event>
std::shared_ptr<const RelayEvent> AdEventOf(const NativeMap& ad, const NativeMap*) {
  return std::make_shared<const Event>(PlexaAd::FromMap(ad));
}

// The handlers' lambdas keep references to these entries, so the table needs static storage.
// "onAdLoadFailed" has its own builder because its single map describes the failure, not an ad.
const RelayMethod kOneMap[] = {
    {"onAdLoaded", "处理广告加载事件时发生错误", "Failed to convert plexaAd to Dictionary<string, object> in onAdLoaded.",
     AdEventOf<AdLoaded>},
    {"onAdLoadFailed", "处理广告加载失败事件时发生错误",
     "Failed to convert loadFailedInfo to Dictionary<string, object> in onAdLoadFailed.",
     [](const NativeMap& info, const NativeMap*) -> std::shared_ptr<const RelayEvent> {
       return std::make_shared<const AdLoadFailed>(LoadFailedInfo::FromMap(info));
     }},
    {"onAdDisplayed", "处理广告显示事件时发生错误",
     "Failed to convert plexaAd to Dictionary<string, object> in onAdDisplayed.", AdEventOf<AdDisplayed>},
    {"onAdHidden", "处理广告隐藏事件时发生错误", "Failed to convert plexaAd to Dictionary<string, object> in onAdHidden.",
     AdEventOf<AdHidden>},
    {"onAdClicked", "处理广告点击事件时发生错误", "Failed to convert plexaAd to Dictionary<string, object> in onAdClicked.",
     AdEventOf<AdClicked>},
    {"onAdRevenuePaid", "处理广告收入支付事件时发生错误",
     "Failed to convert plexaAd to Dictionary<string, object> in onAdRevenuePaid.", AdEventOf<AdRevenuePaid>},
};

const RelayMethod kTwoMaps[] = {
    {"onAdDisplayFailed", "处理广告显示失败事件时发生错误",
     "Failed to convert plexaAd or plexaError to Dictionary<string, object> in onAdDisplayFailed.",
     [](const NativeMap& ad, const NativeMap* error) -> std::shared_ptr<const RelayEvent> {
       // `HandleRelay` throws before building when the second map is missing, which is what makes
       // `*error` valid here.
       return std::make_shared<const AdDisplayFailed>(PlexaAd::FromMap(ad), PlexaError::FromMap(*error));
     }},
    {"onUserRewarded", "处理用户奖励事件时发生错误",
     "Failed to convert plexaAd or reward to Dictionary<string, object> in onUserRewarded.",
     [](const NativeMap& ad, const NativeMap* reward) -> std::shared_ptr<const RelayEvent> {
       return std::make_shared<const UserRewarded>(PlexaAd::FromMap(ad), PlexaReward::FromMap(*reward));
     }},
};

// The plug-in's value as a text-keyed map, or none for null or any other shape.
std::optional<NativeMap> MapOf(const JavaValue& value) {
  // The converted value is a local, so the map is moved out of it instead of copied.
  NativeValue converted = AndroidConvertor::ConvertJavaObjectToCSharp(value);
  if (NativeMap* map = converted.If<NativeMap>()) return std::move(*map);
  return std::nullopt;
}

void HandleRelay(const RelayMethod& method, const RelayEventListener& listener, const JavaValue& first,
                 const JavaValue* second) noexcept {
  try {
    // Both arguments are converted before either is tested.
    std::optional<NativeMap> firstMap = MapOf(first);
    // A null pointer means the method has no second argument. A Java null in that place still
    // arrives as a non-null pointer and gives an empty `secondMap`.
    std::optional<NativeMap> secondMap = second ? MapOf(*second) : std::nullopt;
    // For "onUserRewarded" with a good ad map and a null reward, `second` is set and `secondMap`
    // is empty, so this throws. For "onAdLoaded" `second` is null, and the empty `secondMap` is no
    // error.
    if (!firstMap || (second && !secondMap)) throw AdObjectConversionException(method.conversion);
    std::shared_ptr<const RelayEvent> event = method.build(*firstMap, secondMap ? &*secondMap : nullptr);
    // Logged before delivery, so the line is there even when the listener then throws.
    if (KitLog().IsLoggable(kDebugLevel)) {
      KitLog().Debug(std::string("Relay Event ") + method.name + ": " + event->ToString(), RelayEventHandler::TAG);
    }
    // Without a listener the event is dropped here with no error entry.
    if (listener) listener(event);
  } catch (...) {
    Report(method.error, {{"method", method.name}}, std::current_exception());
  }
}

}  // namespace

RequestHandler::RequestHandler(std::weak_ptr<platform::native::AndroidNativeGate> nativeGate)
    : JavaProxy(JAVA_PROCESS_ENVENT_HANDLER), _nativeGate(std::move(nativeGate)) {
  // The gate's reply road never throws.
  Implement("onResponse", [this](const JavaValue& response) {
    // `lock` holds the gate for the length of the reply, so another owner letting go meanwhile
    // cannot destroy it midway. Keeping only a weak pointer means this handler does not prolong
    // the gate's life between calls.
    if (auto gate = _nativeGate.lock()) gate->ReplyRequest(response);
  });
}

RelayEventHandler::RelayEventHandler(RelayEventListener relayEventListener)
    : JavaProxy(JAVA_RELAY_EVENT_HANDLER), _relayEventListener(std::move(relayEventListener)) {
  for (const RelayMethod& method : kOneMap) {
    // `method` refers to the table entry, not to a loop copy, so it stays valid after the
    // constructor returns. The captured `this` requires the handler to outlive every call from
    // Java.
    Implement(method.name, [this, &method](const JavaValue& map) { HandleRelay(method, _relayEventListener, map, nullptr); });
  }
  for (const RelayMethod& method : kTwoMaps) {
    // `other` is passed by address even when it wraps a Java null, which tells `HandleRelay` that
    // a second map is required.
    Implement(method.name, [this, &method](const JavaValue& ad, const JavaValue& other) {
      HandleRelay(method, _relayEventListener, ad, &other);
    });
  }
}

AnalyticsEventHandler::AnalyticsEventHandler(AnalyticsEventListener analyticsEventListener)
    : JavaProxy(JAVA_ANALYTICS_EVENT_HANDLER), _analyticsEventListener(std::move(analyticsEventListener)) {
  Implement("onEvent", [this](const std::optional<std::string>& eventName, const JavaValue& eventData) {
    // A null name becomes the text "null" in the log line, the event and the error context alike.
    // It is taken outside the `try` because the `catch` block needs it too.
    const std::string name = eventName.value_or("null");
    try {
      std::optional<NativeMap> data = MapOf(eventData);
      if (!data) throw AdObjectConversionException("Failed to convert eventData to Dictionary<string, object> in onEvent.");
      // Only the name is logged; the event's data stays out of the line.
      if (KitLog().IsLoggable(kDebugLevel)) KitLog().Debug("Analytics Event " + name, TAG);
      if (_analyticsEventListener) _analyticsEventListener(AnalyticsEvent(name, std::move(*data)));
    } catch (...) {
      Report("处理分析事件时发生错误", {{"method", "onEvent"}, {"eventName", name}}, std::current_exception());
    }
  });
}

}  // namespace mavo::varozu::ads::plexaads
