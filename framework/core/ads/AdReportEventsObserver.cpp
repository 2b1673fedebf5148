/*
 * Turns the callbacks of ad units of one type into analytics events. Each handler passes through
 * Apply, which drops bundles of other types, then reads the values it needs from the bundle on the
 * calling thread and gives Send a closure owning copies of them, which calls the hub on the main
 * thread. The format row chosen at construction supplies the event names and decides which
 * callbacks are reported. Displays and closes also stamp a time in the ads manager, and a reward
 * also raises a stored counter.
 */
#include "framework/core/ads/AdReportEventsObserver.h"

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ExceptionInfo.h"
#include "framework/core/ads/AdsLog.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/SingleAds.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/ads/AdsStore.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/AsyncSemaphore.h"
#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {

struct AdReportEventsObserver::Format {
  AdType type;
  const char* prefix;      // of the event names
  const char* typeName;    // the hub's ad type
  const char* member;      // in the manager's time keys; none for the banner
  const char* applyError;  // the failure line's opening
  bool fullscreen;         // loads, failures, displays and closes are reported
  bool rebuild;            // reset requests are reported
};

namespace {

constexpr const char* kTag = "Ads";
using Format = AdReportEventsObserver::Format;

// Rows are filled by position, so a new field in Format must be added to each row in the same
// place. The prefix starts the event names: "iads" gives iads_load, iads_loaded, iads_failed and
// iads_close.
const Format kInterstitial{AdType::Interstitial, "iads", "interstitial", "Interstitial",
                           "InterstitialAdsHandler apply error:", true, true};
const Format kRewarded{AdType::Rewarded, "rads", "rewarded_video", "Rewarded", "RewardedAdsHandler apply error:",
                       true, true};
const Format kNative{AdType::Native, "nads", "native", "NativeInterstitial",
                     "NativeInterstitialAdsHandler apply error:", true, false};
// With fullscreen false, a banner observer reports only load requests, resets and clicks. The null
// member makes both timestamp keys empty.
const Format kBanner{AdType::Banner, "bads", "banner", nullptr, "BannerAdReportEventsHandler apply error:", false, true};

// A type without a case gets the banner row, and since Apply compares against the row's type, such
// an observer reacts to banner units.
const Format& FormatOf(AdType type) {
  switch (type) {
    case AdType::Interstitial: return kInterstitial;
    case AdType::Rewarded: return kRewarded;
    case AdType::Native: return kNative;
    default: return kBanner;
  }
}

std::string Unknown(std::string text) { return text.empty() ? "unknown" : text; }

std::string SceneOf(const SingleAdsBase& unit) { return Unknown(unit.Scene()); }

// The placement an engine names, else the unit's scene.
std::string PlacementOf(const AdsBundle& bundle, const SingleAdsBase& unit) {
  std::string placement = bundle.GetString("ad_placement");
  return Unknown(placement.empty() ? unit.Scene() : placement);
}

std::string Argument(const AdsBundle& bundle, const char* key) { return bundle.GetString(key, "unknown"); }

// A missing duration is reported as 0, so 0 in an event can also mean "not measured".
int64_t Duration(const AdsBundle& bundle, const char* name) { return bundle.GetExtras<int64_t>(name, 0); }

// The ad_placement sent here is the network's own placement, read from ad_network_placement. The
// bundle's ad_placement is read by PlacementOf and travels as a separate hub argument.
ObjectMap AdInfo(const AdsBundle& bundle) {
  return {{"ad_platform", Argument(bundle, "ad_platform")},
          {"ad_source", Argument(bundle, "ad_source")},
          {"ad_unit_name", Argument(bundle, "ad_unit_name")},
          {"ad_creative_id", Argument(bundle, "ad_creative_id")},
          {"review_creative_id", Argument(bundle, "review_creative_id")},
          {"ad_placement", Argument(bundle, "ad_network_placement")}};
}

// The amount is passed on unconverted under a fixed currency, and a bundle without revenue reports
// 0.
void AddRevenue(ObjectMap& parameters, const AdsBundle& bundle) {
  parameters["currency"] = std::string("USD");
  parameters["value"] = bundle.GetDouble("ad_revenue", 0);
}

std::string Waterfall(const AdsBundle& bundle) { return Unknown(bundle.GetString("ad_waterfall")); }
// The fallback is capitalised, unlike the "unknown" of the other fields, so a filter on error_code
// must match this spelling.
std::string ErrorCode(const AdsBundle& bundle) { return bundle.GetString("ad_error_code", "Unknown"); }

// Without a manager the stamp is dropped. Callers must have ruled out the banner first, because
// its key is empty.
void StampManager(const std::string& key) {
  if (AdsManagerDelegate* manager = AdsManagerDelegate::DelegateInstance())
    manager->SetAdsProperty(key, DateTimeUtils::CurrentTimeInMillis());
}

// Two rewards must not both read the count before either stored it.
AsyncSemaphore& RewardGate() {
  static AsyncSemaphore gate{1};
  return gate;
}

// Takes its arguments by value because the coroutine is started detached and may still be
// suspended after the closure that started it is gone. Without a store the reward is not counted.
engine::Task<void> CountReward(std::string scene, std::string unitName, ObjectMap parameters, std::string applyError) {
  storage::AppProperty* store = OpenAdsStore();
  if (!store) co_return;
  co_await RewardGate().WaitAsync();
  // Declared only after the wait succeeded, so the permit is returned once on each way out,
  // failures included; a permit kept here would block all later rewards.
  struct Release {
    ~Release() { RewardGate().Release(); }
  } release;
  std::exception_ptr failure;
  try {
    const auto& key = storage::PropertyKeys::UserRewardedCount();
    const int32_t count = co_await store->GetInt(key, 0);
    // A stored 0 logs the first-reward event and becomes 1; the next reward reads 1, logs nothing
    // here and stores 2. The event goes out before the write, so if the write fails the count
    // stays 0 and the next reward counts as first again.
    if (count == 0) MavoAnalytics::Instance().LogEventEx("first_rads_rewarded", scene, unitName, std::nullopt, parameters);
    co_await store->SetInt(key, count + 1);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const engine::ExceptionInfo info = engine::ExceptionInfo::From(failure);
    Log::E(applyError + info.type + ", " + info.message, kTag);
  }
}

}  // namespace

AdReportEventsObserver::AdReportEventsObserver(AdType type) : _format(FormatOf(type)) {}

// Interstitial gives "latestInterstitialAdsShownTimestamps"; a type without a member name gives an
// empty string.
std::string AdReportEventsObserver::ShownTimestampsKey(AdType type) {
  const char* member = FormatOf(type).member;
  return member ? std::string("latest") + member + "AdsShownTimestamps" : std::string();
}

std::string AdReportEventsObserver::HiddenTimestampsKey(AdType type) {
  const char* member = FormatOf(type).member;
  return member ? std::string("latest") + member + "AdsHiddenTimestamps" : std::string();
}

// Runs the action before returning, so handlers may capture the bundle and locals by reference. A
// bundle without a unit, or with one of another type, is ignored, and an exception is logged
// instead of reaching the code that raised the callback.
void AdReportEventsObserver::Apply(AdsBundle& bundle, const std::function<void(SingleAdsBase&)>& action) const {
  auto* unit = dynamic_cast<SingleAdsBase*>(bundle.Ads.get());
  if (!unit || unit->AdType() != _format.type) return;
  try {
    action(*unit);
  } catch (...) {
    LogApplyError(std::current_exception());
  }
}

void AdReportEventsObserver::LogApplyError(std::exception_ptr error) const {
  const engine::ExceptionInfo info = engine::ExceptionInfo::From(error);
  Log::E(_format.applyError + info.type + ", " + info.message, kTag);
}

// Without a running engine the event is dropped.
void AdReportEventsObserver::Send(std::function<void(MavoAnalytics&)> call) const {
  engine::Engine* live = engine::Engine::TryCurrent();
  if (!live) return;
  // The posted closure holds the format's address and not this, since the observer may be
  // destroyed before the main thread runs it; the format rows are constants that outlive it.
  const Format* format = &_format;
  live->PostToMain([call = std::move(call), format] {
    // Apply's catch does not cover a closure that runs later, so hub failures need their own
    // handler here.
    try {
      call(MavoAnalytics::Instance());
    } catch (...) {
      const engine::ExceptionInfo info = engine::ExceptionInfo::From(std::current_exception());
      Log::E(format->applyError + info.type + ", " + info.message, kTag);
    }
  });
}

void AdReportEventsObserver::OnRequestLoad(AdsBundle& bundle) {
  Apply(bundle, [&](SingleAdsBase& unit) {
    Send([name = std::string(_format.prefix) + "_load", scene = SceneOf(unit)](MavoAnalytics& hub) {
      hub.LogEventEx(name, scene, std::nullopt, std::nullopt, {});
    });
  });
}

void AdReportEventsObserver::OnRequestReset(AdsBundle& bundle) {
  if (!_format.rebuild) return;
  // The unit is not used, but Apply is still needed to filter out resets of other types.
  Apply(bundle, [&](SingleAdsBase&) {
    Send([name = std::string(_format.prefix) + "_rebuild"](MavoAnalytics& hub) {
      hub.LogEventEx(name, std::nullopt, std::nullopt, std::nullopt, {});
    });
  });
}

void AdReportEventsObserver::OnAdLoaded(AdsBundle& bundle) {
  if (!_format.fullscreen) return;
  Apply(bundle, [&](SingleAdsBase& unit) {
    ObjectMap parameters = AdInfo(bundle);
    parameters["ad_waterfall"] = Waterfall(bundle);
    parameters["item_category"] = SceneOf(unit);
    parameters["duration"] = Duration(bundle, SingleAdsBase::LoadingDuration);
    parameters["i2ld"] = Duration(bundle, SingleAdsBase::IdleToLoadedDuration);
    AddRevenue(parameters, bundle);
    Send([name = std::string(_format.prefix) + "_loaded", parameters = std::move(parameters)](MavoAnalytics& hub) {
      hub.LogEventEx(name, std::nullopt, std::nullopt, std::nullopt, parameters);
    });
  });
}

void AdReportEventsObserver::OnAdLoadFailed(AdsBundle& bundle) {
  if (!_format.fullscreen) return;
  Apply(bundle, [&](SingleAdsBase& unit) {
    ObjectMap parameters{{"item_category", SceneOf(unit)},
                         {"item_name", std::string("not_set")},
                         {"ad_waterfall", Waterfall(bundle)},
                         {"duration", Duration(bundle, SingleAdsBase::LoadingDuration)},
                         {"error_code", ErrorCode(bundle)}};
    Send([name = std::string(_format.prefix) + "_failed", parameters = std::move(parameters)](MavoAnalytics& hub) {
      // Load and display failures share one event name, such as iads_failed; the first argument
      // tells them apart, "load" here and "imp" in OnAdDisplayFailed.
      hub.LogEventEx(name, std::string("load"), std::nullopt, std::nullopt, parameters);
    });
  });
}

void AdReportEventsObserver::OnAdDisplayFailed(AdsBundle& bundle) {
  if (!_format.fullscreen) return;
  Apply(bundle, [&](SingleAdsBase& unit) {
    // Kept in locals because parameters is moved into the closure before the log line below is
    // built from the same values.
    const std::string creative = Argument(bundle, "ad_creative_id");
    const std::string network = Argument(bundle, "ad_network_name");
    const int64_t duration = Duration(bundle, SingleAdsBase::LoadedIdleDuration);
    ObjectMap parameters{{"item_category", SceneOf(unit)},
                         {"item_name", network},
                         {"ad_creative_id", creative},
                         {"ad_placement", Argument(bundle, "ad_network_placement")},
                         {"duration", duration},
                         {"error_code", ErrorCode(bundle)}};
    Send([name = std::string(_format.prefix) + "_failed", parameters = std::move(parameters)](MavoAnalytics& hub) {
      hub.LogEventEx(name, std::string("imp"), std::nullopt, std::nullopt, parameters);
    });
    AdsLogLine(1, kTag, [&] {
      return std::string(_format.prefix) + "_display_failed creativeId:" + creative + " networkName:" + network +
             " duration:" + std::to_string(duration);
    });
  });
}

void AdReportEventsObserver::OnAdDisplayed(AdsBundle& bundle) {
  if (!_format.fullscreen) return;
  Apply(bundle, [&](SingleAdsBase& unit) {
    // Stamped directly in the callback, not inside Send, so the time is that of the display and
    // does not include the wait for the main thread.
    StampManager(ShownTimestampsKey(_format.type));
    const std::string scene = SceneOf(unit);
    const std::string creative = Argument(bundle, "ad_creative_id");
    const std::string network = Argument(bundle, "ad_network_name");
    const int64_t duration = Duration(bundle, SingleAdsBase::LoadedIdleDuration);
    // No revenue is added here, unlike in the loaded, clicked, closed and rewarded events.
    ObjectMap parameters = AdInfo(bundle);
    parameters["duration"] = duration;
    Send([type = _format.typeName, placement = PlacementOf(bundle, unit), scene,
          parameters = std::move(parameters)](MavoAnalytics& hub) { hub.LogAdDisplay(type, placement, scene, parameters); });
    AdsLogLine(1, kTag, [&] {
      return std::string(_format.prefix) + "_imp creativeId:" + creative + " networkName:" + network +
             " scene:" + scene + " duration:" + std::to_string(duration);
    });
  });
}

void AdReportEventsObserver::OnAdClicked(AdsBundle& bundle) {
  Apply(bundle, [&](SingleAdsBase& unit) {
    const std::string creative = Argument(bundle, "ad_creative_id");
    const std::string network = Argument(bundle, "ad_network_name");
    const int64_t duration = Duration(bundle, SingleAdsBase::ShowingDuration);
    ObjectMap parameters = AdInfo(bundle);
    AddRevenue(parameters, bundle);
    parameters["duration"] = duration;
    // Only banner clicks carry these two extra fields.
    if (!_format.fullscreen) {
      parameters["item_name"] = Argument(bundle, "ad_unit_name");
      parameters["ad_network_name"] = network;
    }
    Send([type = _format.typeName, placement = PlacementOf(bundle, unit), scene = SceneOf(unit),
          parameters = std::move(parameters)](MavoAnalytics& hub) { hub.LogAdClick(type, placement, scene, parameters); });
    AdsLogLine(_format.fullscreen ? 1 : 2, kTag, [&] {
      return std::string(_format.prefix) + "_clk creativeId:" + creative + " networkName:" + network +
             " duration:" + std::to_string(duration);
    });
  });
}

void AdReportEventsObserver::OnAdHidden(AdsBundle& bundle) {
  if (!_format.fullscreen) return;
  Apply(bundle, [&](SingleAdsBase& unit) {
    StampManager(HiddenTimestampsKey(_format.type));
    ObjectMap parameters = AdInfo(bundle);
    parameters["item_category"] = SceneOf(unit);
    parameters["duration"] = Duration(bundle, SingleAdsBase::ShowingDuration);
    AddRevenue(parameters, bundle);
    Send([name = std::string(_format.prefix) + "_close", parameters = std::move(parameters)](MavoAnalytics& hub) {
      hub.LogEventEx(name, std::nullopt, std::nullopt, std::nullopt, parameters);
    });
  });
}

void AdReportEventsObserver::OnAdRewarded(AdsBundle& bundle) {
  if (_format.type != AdType::Rewarded) return;
  Apply(bundle, [&](SingleAdsBase& unit) {
    ObjectMap parameters = AdInfo(bundle);
    AddRevenue(parameters, bundle);
    parameters["duration"] = Duration(bundle, SingleAdsBase::ShowingDuration);
    // The unit name, scene and error text are copied out now for CountReward as well, so nothing
    // on the main thread reads the bundle.
    Send([placement = PlacementOf(bundle, unit), scene = SceneOf(unit), unitName = Argument(bundle, "ad_unit_name"),
          parameters = std::move(parameters), applyError = std::string(_format.applyError)](MavoAnalytics& hub) {
      // The placement goes first here, whereas first_rads_rewarded puts the scene first and the
      // unit name second.
      hub.LogEventEx("rads_rewarded", placement, std::nullopt, std::nullopt, parameters);
      // After the reward callback has returned, in the order the rewards came.
      engine::Forget(CountReward(scene, unitName, parameters, applyError));
    });
  });
}

}  // namespace mavo::sdk::framework
