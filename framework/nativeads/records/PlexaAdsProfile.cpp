/*
 * Reads and writes the plug-in's start-up profile as JSON and as a native map, and produces a
 * masked form for logs. One builder, `ProfileJson`, feeds both `ToJson` and `ToString`, so a
 * member added there appears in both. The map reader demands six keys but skips unusable bidders,
 * while the JSON reader fills a default profile and rejects a malformed bidder. Both readers mask
 * the secret members of their input when they report a failure. The two forms are not
 * interchangeable: platforms are numbers in JSON and names in the map, and the force-failure flag
 * has a different key in each.
 */
#include "framework/nativeads/records/PlexaAdsProfile.h"

#include <array>
#include <utility>

#include "framework/nativeads/records/RecordJson.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;
using mavo::varozu::platform::tools::ObjectConverter;

namespace {

constexpr std::string_view kName = "PlexaAdsProfile";
// `FromMap` unpacks these by position. The unpacked values share one type, so a changed order
// would still compile and bind values to the wrong names.
constexpr std::array<std::string_view, 6> kRequired = {"ad_platforms", "max_sdk_key", "user_id",
                                                        "tp_creative_key", "debug_mode", "segments"};

engine::Json Secret(const std::string& value, bool masked) { return masked ? MaskSecret(value) : value; }
// A secret without a value stays null even when masked, so the log still shows that it was not
// set.
engine::Json Secret(const PlexaAdsProfile::Text& value, bool masked) {
  return value ? Secret(*value, masked) : engine::Json(nullptr);
}

// The members passed through `Secret` are the four named in `SecretKeys`. A new secret needs both:
// the call here covers `ToString`, the list covers `MaskSecrets` and the readers' failure
// contexts.
engine::Json ProfileJson(const PlexaAdsProfile& p, bool masked) {
  engine::Json platforms = engine::Json::array();
  for (AdPlatformType platform : p.AdPlatforms()) platforms.push_back(static_cast<int32_t>(platform));
  engine::Json j = engine::Json::object();
  j["ad_platforms"] = std::move(platforms);
  j["max_sdk_key"] = Secret(p.MaxSdkKey(), masked);
  j["iron_source_sdk_key"] = Secret(p.IronSourceSdkKey(), masked);
  j["pangle_app_id"] = TextOrNull(p.PangleAppId());
  j["amazon_app_id"] = TextOrNull(p.AmazonAppId());
  j["pubmatic_store_url"] = TextOrNull(p.PubmaticStoreUrl());
  j["uid2_token"] = Secret(p.Uid2Token(), masked);
  j["user_id"] = p.UserId();
  j["tp_creative_key"] = Secret(p.TpCreativeKey(), masked);
  j["debug_mode"] = p.DebugMode();
  j["segments"] = SegmentsToJson(p.Segments());
  j["max_disable_b2b_ad_unit_ids"] = p.MaxDisableB2BAdUnitIds();
  // No list and an empty list are both left out, so an empty one comes back from `FromJson` as no
  // list.
  if (p.ClientBidderProfiles() && !p.ClientBidderProfiles()->empty()) {
    engine::Json bidders = engine::Json::array();
    for (const PlexaAdsClientBidderProfile& bidder : *p.ClientBidderProfiles()) {
      bidders.push_back(engine::Json{{"id", bidder.Id()},
                                     {"default_timeout_ms", bidder.DefaultTimeoutMs()},
                                     {"config", ToJsonValue(NativeValue(bidder.Config()))}});
    }
    j["client_bidder_profiles"] = std::move(bidders);
  }
  j["force_load_failed"] = p.ForceLoadedFailed();
  return j;
}

// A null value is handed to the converter as nullptr. Otherwise the value must be a list of texts,
// and a single item of another type fails the whole read.
std::vector<AdPlatformType> PlatformsOf(const NativeValue& value) {
  if (value.IsNull()) return ObjectConverter<AdPlatformType>::ConvertToEnumListIgnoreCase(nullptr);
  const auto* list = value.If<NativeList>();
  if (!list) ThrowCast(value, "IEnumerable<String>");
  std::vector<std::string> names;
  names.reserve(list->size());
  for (const NativeValue& item : *list) {
    const auto* name = item.If<std::string>();
    if (!name) ThrowCast(item, "String");
    names.push_back(*name);
  }
  return ObjectConverter<AdPlatformType>::ConvertToEnumListIgnoreCase(names);
}

// Lenient, unlike `PlatformsOf`: a missing, null or non-list value gives no ids, and blank items
// are dropped. ["a", null, "b"] gives "a" and "b".
std::vector<std::string> UnitIdsOf(const NativeValue* value) {
  std::vector<std::string> ids;
  const auto* list = value ? value->If<NativeList>() : nullptr;
  if (!list) return ids;
  for (const NativeValue& item : *list) {
    std::string id = ValueText(item);  // a null item is an empty text
    if (!IsBlank(id)) ids.push_back(std::move(id));
  }
  return ids;
}

// Entries that `TryParse` refuses are skipped. When none remain the result is no list, so this
// reader never returns an empty one.
std::optional<std::vector<PlexaAdsClientBidderProfile>> BiddersOf(const NativeValue* value) {
  const auto* list = value ? value->If<NativeList>() : nullptr;
  if (!list) return std::nullopt;
  std::vector<PlexaAdsClientBidderProfile> bidders;
  for (const NativeValue& item : *list) {
    PlexaAdsClientBidderProfile bidder;
    if (PlexaAdsClientBidderProfile::TryParse(item, bidder)) bidders.push_back(std::move(bidder));
  }
  if (bidders.empty()) return std::nullopt;
  return bidders;
}

// Stricter than `BiddersOf`: a value that is neither null nor an array, or an entry that is no
// object, throws. An empty array stays a present, empty list.
std::optional<std::vector<PlexaAdsClientBidderProfile>> BiddersFromJson(const engine::Json& j) {
  auto it = j.find("client_bidder_profiles");
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_array())
    throw engine::JsonFieldError("client_bidder_profiles", std::string("expected an array, got ") + it->type_name());
  std::vector<PlexaAdsClientBidderProfile> bidders;
  std::size_t index = 0;
  for (const auto& item : *it) {
    // The index is raised after use, so the first entry is named "client_bidder_profiles[0]" in
    // errors.
    const std::string path = "client_bidder_profiles[" + std::to_string(index++) + "]";
    if (!item.is_object()) throw engine::JsonFieldError(path, std::string("expected an object, got ") + item.type_name());
    std::optional<std::string> id;
    int32_t timeout = 0;
    NativeMap config;
    try {
      engine::JsonReadMember(item, "id", id);
      engine::JsonReadMember(item, "default_timeout_ms", timeout);
      // A missing or null config leaves the map empty; another non-object value is an error.
      if (auto c = item.find("config"); c != item.end() && !c->is_null()) {
        if (!c->is_object()) throw engine::JsonFieldError("config", std::string("expected an object, got ") + c->type_name());
        // The temporary from `ToNative` lives until the end of this statement, so its map can be
        // moved out. The object check above is what allows the pointer to be dereferenced
        // untested.
        config = std::move(*ToNative(*c).If<NativeMap>());
      }
    } catch (const engine::JsonFieldError& e) {
      // Errors from the member reads know only the member, so the entry's path is added here.
      throw e.Within(path);
    }
    bidders.emplace_back(std::move(id), timeout, config);
  }
  return bidders;
}

}  // namespace

// The Amazon id comes before the Pangle id in the arguments, but after it in the fields. Both have
// the same type, so a caller that swaps them still compiles.
PlexaAdsProfile::PlexaAdsProfile(std::vector<AdPlatformType> adPlatforms, std::string maxSdkKey, Text ironSourceSdkKey,
                                 Text amazonAppId, Text pangleAppId, Text pubmaticStoreUrl, Text uid2Token,
                                 std::string userId, std::string tpCreativeKey, bool debugMode,
                                 SegmentCollection segments,
                                 std::optional<std::vector<std::string>> maxDisableB2BAdUnitIds,
                                 std::optional<std::vector<PlexaAdsClientBidderProfile>> clientBidderProfiles,
                                 bool forceLoadedFailed)
    : _adPlatforms(std::move(adPlatforms)),
      _maxSdkKey(std::move(maxSdkKey)),
      _ironSourceSdkKey(std::move(ironSourceSdkKey)),
      _pangleAppId(std::move(pangleAppId)),
      _amazonAppId(std::move(amazonAppId)),
      _pubmaticStoreUrl(std::move(pubmaticStoreUrl)),
      _uid2Token(std::move(uid2Token)),
      _userId(std::move(userId)),
      _tpCreativeKey(std::move(tpCreativeKey)),
      _debugMode(debugMode),
      _segments(std::move(segments)),
      _maxDisableB2BAdUnitIds(maxDisableB2BAdUnitIds ? std::move(*maxDisableB2BAdUnitIds) : std::vector<std::string>{}),
      _clientBidderProfiles(std::move(clientBidderProfiles)),
      _forceLoadedFailed(forceLoadedFailed) {}

std::string PlexaAdsProfile::ToJson() const {
  return WriteRecord("AdsProfile", kName, [this] { return ProfileJson(*this, false); });
}

std::string PlexaAdsProfile::ToString() const {
  // The log form never fails: a text that is no UTF-8 is shown with replacement characters.
  return "AdsProfile: " + engine::DumpJson(ProfileJson(*this, true));
}

std::string PlexaAdsProfile::MaskSecrets(std::string_view json) { return MaskSecretMembers(json, SecretKeys); }

NativeMap PlexaAdsProfile::ToMap() const {
  NativeList platforms;
  platforms.reserve(_adPlatforms.size());
  for (AdPlatformType platform : _adPlatforms) platforms.emplace_back(EnumName(platform));
  // These entries are written whatever their value, and they include the six keys `FromMap`
  // requires, so an empty user id still leaves its key in the map.
  NativeMap map{{"ad_platforms", std::move(platforms)},
                {"max_sdk_key", _maxSdkKey},
                {"user_id", _userId},
                {"tp_creative_key", _tpCreativeKey},
                {"debug_mode", _debugMode},
                {"segments", _segments.ToMap()},
                {"max_disable_b2b_ad_unit_ids", NativeList(_maxDisableB2BAdUnitIds.begin(), _maxDisableB2BAdUnitIds.end())},
                {"forceLoadedFailed", _forceLoadedFailed}};
  // Leaves out a text that is missing or empty, so the map form does not tell the two apart.
  auto put = [&map](const char* key, const Text& text) {
    if (text && !text->empty()) map.emplace(key, *text);
  };
  put("iron_source_sdk_key", _ironSourceSdkKey);
  put("pangle_app_id", _pangleAppId);
  put("amazon_app_id", _amazonAppId);
  put("pubmatic_store_url", _pubmaticStoreUrl);
  put("uid2_token", _uid2Token);
  if (_clientBidderProfiles && !_clientBidderProfiles->empty()) {
    NativeList bidders;
    for (const PlexaAdsClientBidderProfile& bidder : *_clientBidderProfiles) bidders.emplace_back(bidder.ToMap());
    map.emplace("client_bidder_profiles", std::move(bidders));
  }
  return map;
}

PlexaAdsProfile PlexaAdsProfile::FromMap(const NativeMap* map) {
  try {
    if (!map) ThrowNullMap();
    const auto [platforms, maxSdkKey, userId, tpCreativeKey, debugMode, segments] = RequireKeys(*map, kRequired);
    // The required fields are converted in separate statements, so the first bad one decides the
    // error. Inside the constructor call below, the order of evaluation would be unspecified.
    std::vector<AdPlatformType> adPlatforms = PlatformsOf(*platforms);
    std::string maxKey = RequiredText(*maxSdkKey, "max_sdk_key");
    std::string user = RequiredText(*userId, "user_id");
    std::string creativeKey = RequiredText(*tpCreativeKey, "tp_creative_key");
    const bool debug = ToBoolean(*debugMode);
    // An absent flag means false; a present one has to convert to a boolean.
    const NativeValue* force = Find(*map, "forceLoadedFailed");
    const bool forceFailed = force ? ToBoolean(*force) : false;
    // The list sits one level down, as in {"segments": {"segments": [...]}}. An outer value that
    // is no map, a missing inner key and an inner value that is no list all leave the pointer null
    // and end in the same error. An empty list passes this check.
    const NativeValue* inner = segments->If<NativeMap>() ? segments->Find("segments") : nullptr;
    const auto* segmentList = inner ? inner->If<NativeList>() : nullptr;
    if (!segmentList) throw InvalidCastException("segments字段转换失败，预期为List<Dictionary<string, object>");
    SegmentCollection collection = SegmentCollection::FromList(segmentList);
    return PlexaAdsProfile(std::move(adPlatforms), std::move(maxKey), OptionalText(*map, "iron_source_sdk_key"),
                           OptionalText(*map, "amazon_app_id"), OptionalText(*map, "pangle_app_id"),
                           OptionalText(*map, "pubmatic_store_url"), OptionalText(*map, "uid2_token"), std::move(user),
                           std::move(creativeKey), debug, std::move(collection),
                           UnitIdsOf(Find(*map, "max_disable_b2b_ad_unit_ids")),
                           BiddersOf(Find(*map, "client_bidder_profiles")), forceFailed);
  } catch (const AdObjectConversionException&) {
    // An error already of the bridge's conversion type passes unchanged; others are wrapped with
    // the map as context, its secret members masked.
    throw;
  } catch (const std::exception&) {
    throw MapConversionFailure(kName, kName, map, std::current_exception(),
                               {.mapsByName = true, .secretKeys = SecretKeys});
  }
}

PlexaAdsProfile PlexaAdsProfile::FromJson(std::string_view json) {
  // Raised outside the try block, so this error keeps its own message instead of gaining the
  // prefix added below.
  if (json.empty()) ThrowEmptyJson("JSON字符串不能为空");
  try {
    const engine::Json j = ParseObject(json, "反序列化AdsProfile时返回null");
    // Starts from the field defaults: without "segments", or with a null there, the profile keeps
    // its empty collection.
    PlexaAdsProfile p;
    engine::JsonReadMember(j, "ad_platforms", p._adPlatforms);
    engine::JsonReadMember(j, "max_sdk_key", p._maxSdkKey);
    engine::JsonReadMember(j, "iron_source_sdk_key", p._ironSourceSdkKey);
    engine::JsonReadMember(j, "pangle_app_id", p._pangleAppId);
    engine::JsonReadMember(j, "amazon_app_id", p._amazonAppId);
    engine::JsonReadMember(j, "pubmatic_store_url", p._pubmaticStoreUrl);
    engine::JsonReadMember(j, "uid2_token", p._uid2Token);
    engine::JsonReadMember(j, "user_id", p._userId);
    engine::JsonReadMember(j, "tp_creative_key", p._tpCreativeKey);
    engine::JsonReadMember(j, "debug_mode", p._debugMode);
    if (auto it = j.find("segments"); it != j.end() && !it->is_null()) {
      try {
        p._segments = SegmentsFromJson(*it);
      } catch (const engine::JsonFieldError& e) {
        // Puts the outer key into the error's path, since the segment reader sees only the value
        // below it.
        throw e.Within("segments");
      }
    }
    engine::JsonReadMember(j, "max_disable_b2b_ad_unit_ids", p._maxDisableB2BAdUnitIds);
    p._clientBidderProfiles = BiddersFromJson(j);
    // The JSON key differs from the map's "forceLoadedFailed"; renaming either one breaks its own
    // reader and writer pair.
    engine::JsonReadMember(j, "force_load_failed", p._forceLoadedFailed);
    return p;
  } catch (const std::exception&) {
    // Neither the input nor the parser's echo of it may show a secret value.
    const std::string reason = WithoutInputEcho(ErrorMessage(std::current_exception()));
    // Masking comes before cutting, because a cut text may no longer be complete JSON and may end
    // in the middle of a secret member.
    ExceptionContext context{{"json", CutForContext(MaskSecretMembers(json, SecretKeys))},
                             {"targetType", FullTypeName(kName)}};
    // The inner error is made anew from the cleaned reason. `GetFullExceptionMessage` appends the
    // inner error's message, so passing on the caught exception would bring back the input echo
    // just removed.
    throw AdObjectConversionException("反序列化PlexaAdsProfile出错: " + reason, std::move(context),
                                      std::make_exception_ptr(std::runtime_error(reason)));
  }
}

}  // namespace mavo::varozu::ads::plexaads
