/*
 * Turns native ad events into ordered key and value lists for reporting. Each builder takes the ad
 * out of its event, fills a bundle through the fallback helpers and, except for the load failure,
 * passes it through Dumped on the way out. The event builders are synchronous and keep the
 * platform as an enum value; the revenue builder is a coroutine, because it awaits the account
 * device, and stores the platform as text. Readers then use the bundle by key, as a map or as
 * JSON.
 */
#include "framework/ads/plexa/PlexaAdsRelayEventBundleFactory.h"

#include <charconv>

#include "engine/storage/Json.h"
#include "framework/core/account/AppPropertyAccount.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/nativeads/records/ConversionErrors.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;
using Factory = PlexaAdsRelayEventBundleFactory;

namespace {

// An empty text counts as missing, so both nullopt and "" come out as "unknown".
std::string U(const Factory::Text& text) { return Factory::ValueOrUnknown(text); }

// The reference comes from the event's own pointer, so use it only while the event is alive. A
// missing ad throws here, before a builder has filled anything.
const plexaads::PlexaAd& AdOf(const plexaads::AdEvent& event) {
  const plexaads::PlexaAd* ad = event.PlexaAd();
  if (!ad) throw plexaads::InvalidOperationException("The relay event carries no ad.");
  return *ad;
}

// The code travels as text: 204 becomes "204", and no error becomes "" rather than "unknown".
std::string ErrorCode(const std::optional<plexaads::PlexaError>& error) {
  return error ? std::to_string(error->ErrorCode()) : std::string();
}

// The nine keys the clicked, hidden and rewarded bundles share.
PlexaAdsEventBundle Interaction(const plexaads::PlexaAd& ad, std::string placement) {
  // The placement is a parameter because the callers fall back differently: clicked and hidden use
  // "unknown", rewarded uses the caller's default. The network name fills both "ad_source" and
  // "ad_network_name".
  PlexaAdsEventBundle bundle;
  bundle.Add("ad_platform", ad.AdPlatform());
  bundle.Add("ad_source", U(ad.NetworkName()));
  bundle.Add("ad_network_name", U(ad.NetworkName()));
  bundle.Add("ad_unit_name", U(ad.AdUnitId()));
  bundle.Add("ad_creative_id", U(ad.CreativeId()));
  bundle.Add("review_creative_id", U(ad.AdReviewCreativeId()));
  bundle.Add("ad_placement", std::move(placement));
  bundle.Add("ad_network_placement", U(ad.NetworkPlacement()));
  bundle.Add("ad_revenue", ad.Revenue());
  return bundle;
}

// Takes the bundle by value and returns the same one, so a builder can log and return in one
// expression. The order of the lines is the order of the Add calls.
PlexaAdsEventBundle Dumped(PlexaAdsEventBundle bundle, const char* name) {
  std::string text = std::string(name) + " : \n";
  for (const auto& [key, value] : bundle.Entries())
    text += "Key: " + key + ", Value: " + PlexaAdsEventBundle::ValueText(value) + "\n";
  Log::D(text, Factory::Tag);
  return bundle;
}

}  // namespace

std::vector<std::string> PlexaAdsEventBundle::Keys() const {
  std::vector<std::string> keys;
  for (const auto& entry : _entries) keys.push_back(entry.first);
  return keys;
}

// Linear search that returns the first match. Add does not check for duplicates, so for a key
// added twice this gives the first value, while ToMap and ToJson end with the last. The pointer is
// into the entry list and is invalidated when a later Add reallocates it.
const PlexaAdsEventBundle::Value* PlexaAdsEventBundle::Find(std::string_view key) const {
  for (const auto& [name, value] : _entries)
    if (name == key) return &value;
  return nullptr;
}

std::string PlexaAdsEventBundle::Text(std::string_view key) const {
  const Value* value = Find(key);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string();
}

// The order of the tests matters: after text and platform are ruled out only double is left, so
// the std::get below cannot throw.
std::string PlexaAdsEventBundle::ValueText(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* platform = std::get_if<AdPlatformType>(&value)) return plexaads::EnumName(*platform);
  char buffer[32];
  // Without a format argument to_chars writes the shortest text that reads back to the same
  // double, for example 0.25 as "0.25" and 0.00001 as "1e-05". That needs at most 24 characters,
  // so 32 are enough. It writes no terminating zero, hence the end pointer.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value)).ptr;
  return std::string(buffer, end);
}

ObjectMap PlexaAdsEventBundle::ToMap() const {
  ObjectMap map;
  for (const auto& [key, value] : _entries) {
    // Numbers stay numbers for the receiver; only platforms and texts go through ValueText.
    if (const auto* number = std::get_if<double>(&value)) {
      map[key] = *number;
    } else {
      map[key] = ValueText(value);
    }
  }
  return map;
}

std::string PlexaAdsEventBundle::ToJson() const {
  // ordered_json keeps insertion order, where the default json type would sort the keys. dump()
  // writes a non-finite number as null and throws on text that is not valid UTF-8.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : _entries) {
    if (const auto* number = std::get_if<double>(&value)) {
      json[key] = *number;
    } else {
      json[key] = ValueText(value);
    }
  }
  return json.dump();
}

PlexaAdsEventBundle Factory::BuildLoadedBundle(const plexaads::AdLoaded& event) {
  const plexaads::PlexaAd& ad = AdOf(event);
  PlexaAdsEventBundle bundle;
  bundle.Add("ad_platform", ad.AdPlatform());
  bundle.Add("ad_source", U(ad.NetworkName()));
  bundle.Add("ad_unit_name", U(ad.AdUnitId()));
  bundle.Add("ad_format", U(ad.Format()));
  bundle.Add("ad_revenue", ad.Revenue());
  bundle.Add("ad_waterfall", U(ad.WaterfallName()));
  bundle.Add("ad_network_name", U(ad.NetworkName()));
  bundle.Add("ad_creative_id", U(ad.CreativeId()));
  bundle.Add("review_creative_id", U(ad.AdReviewCreativeId()));
  bundle.Add("ad_placement", U(ad.Placement()));
  bundle.Add("ad_network_placement", U(ad.NetworkPlacement()));
  return Dumped(std::move(bundle), "LoadedBundle");
}

// Does not go through AdOf, as a failed load is described by its info instead of an ad. Without
// info the code is "" and the waterfall "unknown"; info without an error also gives "".
PlexaAdsEventBundle Factory::BuildLoadFailedBundle(const plexaads::AdLoadFailed& event) {
  const plexaads::LoadFailedInfo* info = event.LoadFailedInfo();
  PlexaAdsEventBundle bundle;
  bundle.Add("ad_error_code", info ? ErrorCode(info->Error()) : std::string());
  bundle.Add("ad_waterfall", U(info ? info->WaterfallName() : Text()));
  return bundle;
}

// Has the keys of Interaction except "ad_revenue". The placement falls back to defaultPlacement
// and then to "", not to "unknown": an empty ad placement with the default "shop" gives "shop".
PlexaAdsEventBundle Factory::BuildDisplayedBundle(const plexaads::AdDisplayed& event, const Text& defaultPlacement) {
  const plexaads::PlexaAd& ad = AdOf(event);
  PlexaAdsEventBundle bundle;
  bundle.Add("ad_platform", ad.AdPlatform());
  bundle.Add("ad_source", U(ad.NetworkName()));
  bundle.Add("ad_network_name", U(ad.NetworkName()));
  bundle.Add("ad_unit_name", U(ad.AdUnitId()));
  bundle.Add("ad_creative_id", U(ad.CreativeId()));
  bundle.Add("review_creative_id", U(ad.AdReviewCreativeId()));
  bundle.Add("ad_placement", ValueOrDefault(ad.Placement(), defaultPlacement));
  bundle.Add("ad_network_placement", U(ad.NetworkPlacement()));
  return Dumped(std::move(bundle), "DisplayedBundle");
}

// The error belongs to the event and may be missing, but the ad must be there, or AdOf throws.
PlexaAdsEventBundle Factory::BuildDisplayFailedBundle(const plexaads::AdDisplayFailed& event) {
  const plexaads::PlexaAd& ad = AdOf(event);
  PlexaAdsEventBundle bundle;
  bundle.Add("ad_error_code", ErrorCode(event.Error()));
  bundle.Add("ad_creative_id", U(ad.CreativeId()));
  bundle.Add("ad_network_name", U(ad.NetworkName()));
  bundle.Add("ad_network_placement", U(ad.NetworkPlacement()));
  return Dumped(std::move(bundle), "DisplayFailedBundle");
}

PlexaAdsEventBundle Factory::BuildClickedBundle(const plexaads::AdClicked& event) {
  const plexaads::PlexaAd& ad = AdOf(event);
  return Dumped(Interaction(ad, U(ad.Placement())), "ClickedBundle");
}

PlexaAdsEventBundle Factory::BuildAdHiddenBundle(const plexaads::AdHidden& event) {
  const plexaads::PlexaAd& ad = AdOf(event);
  return Dumped(Interaction(ad, U(ad.Placement())), "AdHiddenBundle");
}

PlexaAdsEventBundle Factory::BuildRewardedBundle(const plexaads::UserRewarded& event, const Text& defaultPlacement) {
  const plexaads::PlexaAd& ad = AdOf(event);
  return Dumped(Interaction(ad, ValueOrDefault(ad.Placement(), defaultPlacement)), "RewardedBundle");
}

// The event is taken as a shared pointer by value, so the coroutine holds it across the
// suspension.
engine::Task<PlexaAdsEventBundle> Factory::BuildRevenuePaidBundle(std::shared_ptr<const plexaads::AdRevenuePaid> event) {
  if (!event) throw plexaads::InvalidOperationException("No revenue event.");
  // A copy, unlike in the other builders, so the fields read after the await do not depend on the
  // event.
  const plexaads::PlexaAd ad = AdOf(*event);
  // No stored device is not a failure: the country then becomes "unknown". Version and build
  // number are read after this await, so they are the values of that moment.
  const std::optional<DeviceInfo> device = co_await AppPropertyAccount::GetAccountDevice();
  MavoSettings& settings = MavoSettings::Instance();
  PlexaAdsEventBundle bundle;
  bundle.Add("ad_platform", plexaads::EnumName(ad.AdPlatform()));
  bundle.Add("id", U(ad.CreativeId()));
  bundle.Add("adunit_id", U(ad.AdUnitId()));
  bundle.Add("placement", U(ad.Placement()));
  bundle.Add("adunit_format", U(ad.Format()));
  bundle.Add("adgroup_id", std::string());
  bundle.Add("adgroup_name", std::string());
  bundle.Add("adgroup_type", std::string());
  bundle.Add("currency", std::string("USD"));
  bundle.Add("country", U(device ? device->DeviceCountry : Text()));
  // Version "1.4.0" with build number "27" gives "1.4.0-27".
  bundle.Add("app_version", settings.Version.Get() + "-" + settings.BuildNumber.Get());
  bundle.Add("publisher_revenue", ad.Revenue());
  bundle.Add("review_creative_id", U(ad.AdReviewCreativeId()));
  bundle.Add("network_name", U(ad.NetworkName()));
  bundle.Add("network_placement_id", U(ad.NetworkPlacement()));
  bundle.Add("precision", std::string("publisher_defined"));
  co_return Dumped(std::move(bundle), "RevenuePaidBundle");
}

}  // namespace mavo::sdk::framework::ads::plexa
