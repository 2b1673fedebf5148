/*
 * Builds the key and value bundles that describe MAX ad events and converts them to maps or JSON.
 * Builders that take an ad or error record log empty ids and carry on, but throw when the record
 * itself is null, before any bundle exists. Entries are then added in a fixed order, with the
 * event's own key names. Nothing is kept between calls; BuildRevenuePaid alone also reads shared
 * settings.
 */
#include "framework/ads/max/MaxAdEventBundleFactory.h"

#include <cmath>

#include "engine/storage/Json.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/core/ads/AdsLog.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework::ads {
namespace {

using Factory = MaxAdEventBundleFactory;

std::string U(const std::string& text) { return Factory::ValueOrUnknown(text); }

void LogError(const std::string& text) { Log::E(text, Factory::TAG); }

// Logs only. The event is still built, and where the unit id is an entry, it passes through
// ValueOrUnknown.
void CheckUnit(const std::string& unitId, const char* what) {
  if (unitId.empty()) LogError(std::string("[") + what + "] 无效的广告单元ID");
}

// An absent id and an empty one are treated alike, here and in the entries, where value_or("")
// makes them the same.
void CheckReviewed(const std::optional<std::string>& reviewed, const char* what, const std::string& unitId) {
  if (!reviewed || reviewed->empty()) LogError(std::string("[") + what + "] 无效的广告创意ID, adUnitId: " + unitId);
}

// The result refers to the caller's object, so that has to live until the builder returns.
const Factory::AdInfo& RequireAd(const std::string& unitId, const Factory::AdInfo* ad) {
  if (!ad) throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, unitId, "", "广告信息不能为空");
  return *ad;
}

const Factory::ErrorInfo& RequireError(const std::string& unitId, const Factory::ErrorInfo* error) {
  if (!error) throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, unitId, "", "错误信息不能为空");
  return *error;
}

// The keys a displayed and a rewarded ad share.
void AddShown(MaxAdEventBundle& bundle, const std::string& unitId, const std::optional<std::string>& reviewed,
              const Factory::AdInfo& ad, const std::string& defaultPlacement) {
  // Adds eight entries; callers count them in the size they give the bundle.
  bundle.Add("ad_platform", std::string("MAX"));
  // The network name goes out under two keys, so a change to one usually concerns the other.
  bundle.Add("ad_source", U(ad.networkName));
  bundle.Add("ad_network_name", U(ad.networkName));
  bundle.Add("ad_unit_name", U(unitId));
  bundle.Add("ad_creative_id", U(ad.creativeId));
  bundle.Add("review_creative_id", U(reviewed.value_or("")));
  // An ad without a placement gets the caller's default here, unlike in BuildClicked, which has
  // none to fall back on.
  bundle.Add("ad_placement", Factory::ValueOrDefault(ad.placement, defaultPlacement));
  bundle.Add("ad_network_placement", U(ad.networkPlacement));
}

}  // namespace

// Searches in insertion order and gives the first match. The pointer refers into the bundle and is
// valid only while its entries are unchanged.
const ObjectValue* MaxAdEventBundle::Find(const std::string& key) const {
  for (const auto& [name, value] : _entries)
    if (name == key) return &value;
  return nullptr;
}

// Does not convert: a missing key and a value of another type both give an empty string, so
// Text("ad_error_code") is empty although the entry is a number.
std::string MaxAdEventBundle::Text(const std::string& key) const {
  const ObjectValue* value = Find(key);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string();
}

// Copies, so the bundle can still be read or converted afterwards. If a key occurred twice the
// later value would win, while Find gives the earlier.
ObjectMap MaxAdEventBundle::ToMap() const& {
  ObjectMap map;
  for (const auto& [key, value] : _entries) map[key] = value;
  return map;
}

// Chosen for temporaries and moved bundles: it takes the strings instead of copying them, then
// clears the list so no emptied entries remain visible.
ObjectMap MaxAdEventBundle::ToMap() && {
  ObjectMap map;
  for (auto& [key, value] : _entries) map.insert_or_assign(std::move(key), std::move(value));
  _entries.clear();
  return map;
}

engine::Json MaxAdEventBundle::ToJsonObject() const {
  // Starting from an object makes an empty bundle come out as {} and not as null.
  engine::Json json = engine::Json::object();
  for (const auto& [key, value] : _entries) {
    // The key is captured under a new name because a structured binding cannot be captured
    // directly before C++20.
    std::visit(
        [&json, &key = key](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
            json[key] = nullptr;
          } else if constexpr (std::is_floating_point_v<V>) {
            // JSON has no NaN or infinity; such a number becomes null and its key stays present.
            if (std::isfinite(v)) {
              json[key] = v;
            } else {
              json[key] = nullptr;
            }
          } else {
            json[key] = v;
          }
        },
        value);
  }
  return json;
}

MaxAdEventBundle Factory::BuildAmazonRequestCompleted(bool success, int64_t durationMs) {
  // A negative duration is logged but still recorded unchanged.
  if (durationMs < 0) LogError("[Amazon] 无效的请求持续时间: " + std::to_string(durationMs) + "ms");
  // The number equals the entries added below, as in each builder here; change both together.
  MaxAdEventBundle bundle(2);
  bundle.Add("amazon_load_success", success);
  bundle.Add("amazon_load_duration", durationMs);
  return bundle;
}

MaxAdEventBundle Factory::BuildLoaded(const std::string& unitId, const AdInfo* info) {
  CheckUnit(unitId, "Loaded");
  const AdInfo& ad = RequireAd(unitId, info);
  MaxAdEventBundle bundle(7);
  bundle.Add("ad_platform", std::string("MAX"));
  bundle.Add("ad_source", U(ad.networkName));
  bundle.Add("ad_unit_name", U(unitId));
  bundle.Add("ad_format", U(ad.format));
  bundle.Add("ad_revenue", ad.revenue);
  // Both waterfall keys carry the same name, not a list of the networks tried.
  bundle.Add("ad_waterfall_name", U(ad.waterfallName));
  bundle.Add("ad_waterfall", U(ad.waterfallName));
  return bundle;
}

// The unit id is checked and named in the exception but is not part of the bundle.
MaxAdEventBundle Factory::BuildLoadedFailed(const std::string& unitId, const ErrorInfo* info) {
  CheckUnit(unitId, "LoadFailed");
  const ErrorInfo& error = RequireError(unitId, info);
  MaxAdEventBundle bundle(2);
  bundle.Add("ad_error_code", static_cast<int32_t>(error.code));
  bundle.Add("ad_waterfall", U(error.waterfallName));
  return bundle;
}

MaxAdEventBundle Factory::BuildDisplayed(const std::string& unitId, const std::optional<std::string>& reviewed,
                                         const AdInfo* info, const std::string& defaultPlacement) {
  CheckUnit(unitId, "Display");
  CheckReviewed(reviewed, "Display", unitId);
  const AdInfo& ad = RequireAd(unitId, info);
  // Comes after RequireAd, so `ad` is valid. The text is passed as a callable, and ToString runs
  // only if AdsLogLine calls it.
  AdsLogLine(2, {}, [&] { return "Displayed: adInfo:" + ad.ToString(); });
  MaxAdEventBundle bundle(8);
  AddShown(bundle, unitId, reviewed, ad, defaultPlacement);
  return bundle;
}

MaxAdEventBundle Factory::BuildDisplayedFailed(const std::string& unitId, const ErrorInfo* info, const AdInfo* adInfo) {
  CheckUnit(unitId, "DisplayFailed");
  // With both pointers null, the exception is about the error, since it is checked first.
  const ErrorInfo& error = RequireError(unitId, info);
  const AdInfo& ad = RequireAd(unitId, adInfo);
  MaxAdEventBundle bundle(4);
  bundle.Add("ad_error_code", static_cast<int32_t>(error.code));
  // Added as it is, without ValueOrUnknown, so an empty creative id stays empty in this event.
  bundle.Add("ad_creative_id", ad.creativeId);
  bundle.Add("ad_network_name", U(ad.networkName));
  bundle.Add("ad_network_placement", U(ad.networkPlacement));
  return bundle;
}

MaxAdEventBundle Factory::BuildClicked(const std::string& unitId, const std::optional<std::string>& reviewed,
                                       const AdInfo* info) {
  CheckUnit(unitId, "Click");
  CheckReviewed(reviewed, "Click", unitId);
  const AdInfo& ad = RequireAd(unitId, info);
  MaxAdEventBundle bundle(9);
  bundle.Add("ad_platform", std::string("MAX"));
  bundle.Add("ad_source", U(ad.networkName));
  bundle.Add("ad_network_name", U(ad.networkName));
  bundle.Add("ad_unit_name", U(unitId));
  bundle.Add("ad_creative_id", U(ad.creativeId));
  bundle.Add("review_creative_id", U(reviewed.value_or("")));
  // No default placement reaches this method, so an empty one goes through ValueOrUnknown.
  bundle.Add("ad_placement", U(ad.placement));
  bundle.Add("ad_network_placement", U(ad.networkPlacement));
  bundle.Add("ad_revenue", ad.revenue);
  return bundle;
}

MaxAdEventBundle Factory::BuildRewarded(const std::string& unitId, const std::optional<std::string>& reviewed,
                                        const AdInfo* info, const std::string& defaultPlacement) {
  CheckUnit(unitId, "Rewarded");
  CheckReviewed(reviewed, "Rewarded", unitId);
  const AdInfo& ad = RequireAd(unitId, info);
  // Eight entries from AddShown and the revenue.
  MaxAdEventBundle bundle(9);
  AddShown(bundle, unitId, reviewed, ad, defaultPlacement);
  bundle.Add("ad_revenue", ad.revenue);
  return bundle;
}

// Uses its own key names, such as "id" and "publisher_revenue" where other events have
// "ad_creative_id" and "ad_revenue", so AddShown does not fit here.
MaxAdEventBundle Factory::BuildRevenuePaid(const std::string& unitId, const std::optional<std::string>& reviewed,
                                           const AdInfo* info, const std::string& country) {
  CheckUnit(unitId, "RevenuePaid");
  CheckReviewed(reviewed, "RevenuePaid", unitId);
  const AdInfo& ad = RequireAd(unitId, info);
  MavoSettings& settings = MavoSettings::Instance();
  MaxAdEventBundle bundle(16);
  bundle.Add("ad_platform", std::string("MAX"));
  bundle.Add("id", U(ad.creativeId));
  bundle.Add("adunit_id", U(unitId));
  bundle.Add("placement", U(ad.placement));
  bundle.Add("adunit_format", U(ad.format));
  // The three ad group keys are sent with empty strings, so they are present but say nothing.
  bundle.Add("adgroup_id", std::string());
  bundle.Add("adgroup_name", std::string());
  bundle.Add("adgroup_type", std::string());
  // A fixed label; the revenue below is passed on without conversion.
  bundle.Add("currency", std::string("USD"));
  // Taken as given: an empty country stays empty.
  bundle.Add("country", country);
  // Version "1.4" with build number "210" gives "1.4-210".
  bundle.Add("app_version", settings.Version.Get() + "-" + settings.BuildNumber.Get());
  bundle.Add("publisher_revenue", ad.revenue);
  bundle.Add("review_creative_id", U(reviewed.value_or("")));
  bundle.Add("network_name", U(ad.networkName));
  bundle.Add("network_placement_id", U(ad.networkPlacement));
  // The same text for each event, not read from the ad.
  bundle.Add("precision", std::string("publisher_defined"));
  return bundle;
}

}  // namespace mavo::sdk::framework::ads
