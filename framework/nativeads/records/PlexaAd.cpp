/*
 * Carries one ad between the plug-in's maps, JSON and a labelled log text. FromMap checks that the
 * required keys exist, converts each value and only then constructs the ad; FromJson fills a
 * default ad member by member and returns it once every read has succeeded. Enum values travel as
 * names in maps and as numbers in JSON, and absent texts are left out of maps but keep their keys
 * in JSON. A key changed in a writer has to change in the matching reader too.
 */
#include "framework/nativeads/records/PlexaAd.h"

#include <array>

#include "framework/nativeads/records/RecordJson.h"
#include "framework/nativeads/records/RecordText.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {

constexpr std::string_view kName = "PlexaAd";
// FromMap unpacks the five values by position, so a reordering here has to be repeated in its
// binding list.
constexpr std::array<std::string_view, 5> kRequired = {"engine_id", "ad_type", "ad_platform", "ad_unit_id", "revenue"};

}  // namespace

// The last seven parameters share one type, so a swapped pair still compiles; FromMap passes its
// optional texts in exactly this order.
PlexaAd::PlexaAd(int64_t engineId, plexaads::AdType adType, AdPlatformType adPlatform, double revenue,
                 std::string adUnitId, Text format, Text waterfallName, Text placement, Text networkName,
                 Text networkPlacement, Text creativeId, Text adReviewCreativeId)
    : _engineId(engineId),
      _adType(adType),
      _adPlatform(adPlatform),
      _revenue(revenue),
      _adUnitId(std::move(adUnitId)),
      _format(std::move(format)),
      _waterfallName(std::move(waterfallName)),
      _placement(std::move(placement)),
      _networkName(std::move(networkName)),
      _networkPlacement(std::move(networkPlacement)),
      _creativeId(std::move(creativeId)),
      _adReviewCreativeId(std::move(adReviewCreativeId)) {}

// Without the qualifier this would call itself, since the member hides the namespace function of
// the same name.
plexaads::AdType PlexaAd::ParseAdType(std::optional<std::string_view> rawAdType) {
  return conversion::ParseAdType(rawAdType);
}

PlexaAd PlexaAd::FromMap(const NativeMap* map) {
  try {
    if (!map) ThrowNullMap();
    const auto [engineId, adType, platform, unitId, revenue] = RequireKeys(*map, kRequired);
    // The conversions decide which failure is reported when several values are bad: id, ad type,
    // platform, revenue, then unit id. Revenue is thus converted before the unit id although its
    // key is listed after it.
    const int64_t id = ToInt64(*engineId);
    // A null value is not turned into text first; it reaches the parser as nullopt.
    const plexaads::AdType type =
        adType->IsNull() ? ParseAdType(std::nullopt) : ParseAdType(ValueText(*adType));
    const AdPlatformType source = ParsePlatform(*platform);
    const double paid = ToDouble(*revenue);
    std::string unit = RequiredText(*unitId, "ad_unit_id");
    return PlexaAd(id, type, source, paid, std::move(unit), OptionalText(*map, "format"),
                   OptionalText(*map, "waterfall_name"), OptionalText(*map, "placement"),
                   OptionalText(*map, "network_name"), OptionalText(*map, "network_placement"),
                   OptionalText(*map, "creative_id"), OptionalText(*map, "ad_review_creative_id"));
  } catch (const std::exception&) {
    // The null-map failure is caught here as well, so the map is passed on as a pointer and must
    // not be dereferenced.
    throw MapConversionFailure(kName, kName, map, std::current_exception());
  }
}

NativeMap PlexaAd::ToMap() const {
  NativeMap map{{"engine_id", _engineId},
                {"ad_type", EnumName(_adType)},
                {"ad_platform", EnumName(_adPlatform)},
                {"revenue", _revenue}};
  // Skips absent and empty texts alike, so a placement of "" and no placement give the same map.
  auto put = [&map](const char* key, const std::string* text) {
    if (text && !text->empty()) map.emplace(key, *text);
  };
  // Returns a pointer into the member itself. The parameter must stay a reference: taken by value,
  // the pointer would outlive the copy it points into.
  auto opt = [](const Text& text) { return text ? &*text : nullptr; };
  put("ad_unit_id", &_adUnitId);
  put("format", opt(_format));
  put("waterfall_name", opt(_waterfallName));
  put("placement", opt(_placement));
  put("network_name", opt(_networkName));
  put("network_placement", opt(_networkPlacement));
  put("creative_id", opt(_creativeId));
  put("ad_review_creative_id", opt(_adReviewCreativeId));
  return map;
}

std::string PlexaAd::ToJson() const {
  return WriteRecord(
      kName, kName,
      [this] {
        engine::Json j = engine::Json::object();
        j["engine_id"] = _engineId;
        j["ad_type"] = static_cast<int32_t>(_adType);
        j["ad_platform"] = static_cast<int32_t>(_adPlatform);
        j["revenue"] = _revenue;
        j["ad_unit_id"] = _adUnitId;
        // The optional texts keep their keys even when absent, unlike in ToMap, so the set of JSON
        // members does not depend on the ad.
        j["format"] = TextOrNull(_format);
        j["waterfall_name"] = TextOrNull(_waterfallName);
        j["placement"] = TextOrNull(_placement);
        j["network_name"] = TextOrNull(_networkName);
        j["network_placement"] = TextOrNull(_networkPlacement);
        j["creative_id"] = TextOrNull(_creativeId);
        j["ad_review_creative_id"] = TextOrNull(_adReviewCreativeId);
        return j;
      },
      [this](ExceptionContext& context) {
        context.Set("engineId", std::to_string(_engineId));
        context.Set("adType", EnumName(_adType));
        context.Set("adPlatform", EnumName(_adPlatform));
      });
}

PlexaAd PlexaAd::FromJson(std::string_view json) {
  if (json.empty()) ThrowEmptyJson("JSON string cannot be null or empty");
  try {
    const engine::Json j = ParseObject(json, "反序列化PlexaAd时返回null");
    // A member missing from the JSON leaves its default in place, so {} reads as engine id 0,
    // Banner, ADMOB, zero revenue and no optional texts.
    PlexaAd ad;
    engine::JsonReadMember(j, "engine_id", ad._engineId);
    engine::JsonReadMember(j, "ad_type", ad._adType);
    engine::JsonReadMember(j, "ad_platform", ad._adPlatform);
    engine::JsonReadMember(j, "revenue", ad._revenue);
    engine::JsonReadMember(j, "ad_unit_id", ad._adUnitId);
    engine::JsonReadMember(j, "format", ad._format);
    engine::JsonReadMember(j, "waterfall_name", ad._waterfallName);
    engine::JsonReadMember(j, "placement", ad._placement);
    engine::JsonReadMember(j, "network_name", ad._networkName);
    engine::JsonReadMember(j, "network_placement", ad._networkPlacement);
    engine::JsonReadMember(j, "creative_id", ad._creativeId);
    engine::JsonReadMember(j, "ad_review_creative_id", ad._adReviewCreativeId);
    return ad;
  } catch (const std::exception&) {
    throw JsonConversionFailure("反序列化PlexaAd出错: ", json, kName, std::current_exception());
  }
}

std::string PlexaAd::ToString() const {
  std::string text;
  // Only a starting capacity to save reallocations; longer texts still grow the string.
  text.reserve(512);
  text += "PlexaAd{\n  EngineId            : ";
  text += std::to_string(_engineId);
  text += "\n  AdType              : ";
  text += EnumName(_adType);
  text += "\n  AdPlatform          : ";
  text += EnumName(_adPlatform);
  text += "\n  AdUnitId            : ";
  text += _adUnitId;
  text += "\n  Revenue             : ";
  // Six fixed decimals, as std::to_string traditionally prints, would show a revenue of 0.0000004
  // as 0.000000.
  text += Fixed20(_revenue);
  text += "\n  Format              : ";
  // An absent text leaves its label with nothing after it, so the layout stays the same for every
  // ad.
  text += OrEmpty(_format);
  text += "\n  WaterfallName       : ";
  text += OrEmpty(_waterfallName);
  text += "\n  Placement           : ";
  text += OrEmpty(_placement);
  text += "\n  NetworkName         : ";
  text += OrEmpty(_networkName);
  text += "\n  NetworkPlacement    : ";
  text += OrEmpty(_networkPlacement);
  text += "\n  CreativeId          : ";
  text += OrEmpty(_creativeId);
  text += "\n  AdReviewCreativeId  : ";
  text += OrEmpty(_adReviewCreativeId);
  text += "\n}\n";
  return text;
}

}  // namespace mavo::varozu::ads::plexaads
