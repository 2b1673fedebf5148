/*
 * Turns JSON text into platform-keyed ids, unit lists and client bidders, and renders them as text
 * again. The readers share the small helpers at the top, and text that cannot be parsed ends as an
 * empty id or as none, not as an exception. However a bidder is built, its constructor trims the
 * id, replaces a time-out that is not positive and filters the configuration. Replacing a
 * profile's bidders yields a new profile and leaves the old one as it was.
 */
#include "framework/core/appspec/AdsProfile.h"

#include <charconv>
#include <limits>

#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework {
namespace {

using json = nlohmann::ordered_json;

std::string Masked(const std::string& text) { return StringExtensions::ToSecretString(text, 2); }

// Uses the same whitespace set as Trim, so a text is blank exactly when Trim would return an empty
// one; keep the two sets equal. An empty text is blank.
bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

std::string Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t\r\n\f\v");
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(" \t\r\n\f\v") - begin + 1));
}

// The text "null" parses to a JSON null, not to none, which is why callers also check for an
// object.
std::optional<json> Parse(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A token as the text it reads as: a text itself, anything else its JSON.
std::string TextOf(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// "default_timeout_ms": an integer token as it is (one outside 32 bits cannot be read), any
// other token's text parsed, 0 when it does not parse.
int TimeoutOf(const json& value) {
  if (value.is_number_integer()) {
    // An unsigned value above the int64_t range would wrap to a negative number in the conversion
    // below and pass as a small time-out, so it is rejected first.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
      throw std::out_of_range("default_timeout_ms out of range");
    const int64_t wide = value.get<int64_t>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
      throw std::out_of_range("default_timeout_ms out of range");
    return static_cast<int>(wide);
  }
  const std::string text = Trim(TextOf(value));
  int parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be consumed: "1500" gives 1500, while "1500ms" and the fraction 1500.0
  // give 0. A text too large for an int also gives 0, unlike an integer token, which throws.
  return error == std::errc() && end == text.data() + text.size() ? parsed : 0;
}

std::string MaskId(const std::string& id) {
  if (id.size() < 6) return id;
  return id.substr(0, 2) + "**" + id.substr(id.size() - 2);
}

// A missing or null member is none, an empty list stays an empty list. Anything but a list of
// strings throws, and FromJson then discards the whole record, including the other platform's
// list.
std::optional<std::vector<std::string>> ReadIds(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::nullopt;
  return found->get<std::vector<std::string>>();
}

// Masks whatever the tag says, so unit ids that their own ToString shows in full are masked in the
// profile's text.
template <class Tag>
std::string Describe(const char* name, const std::optional<PlatformKeyedId<Tag>>& id) {
  if (!id) return std::string(name) + "=none";
  return std::string(name) + "={Android: " + Masked(id->Android) + ", Ios: " + Masked(id->Ios) + "}";
}

}  // namespace

// --- platform-keyed ids ---

template <class Tag>
PlatformKeyedId<Tag> PlatformKeyedId<Tag>::FromJson(std::string_view text) {
  if (text.empty()) return Invalid();
  const std::optional<json> value = Parse(text);
  if (!value || !value->is_object()) return Invalid();
  PlatformKeyedId id;
  // A missing or non-string member leaves its field empty without failing the other: {"Android":
  // 5, "Ios": "x"} gives an empty Android id and the Ios id "x".
  auto read = [&value](const char* key, std::string& field) {
    auto found = value->find(key);
    if (found != value->end() && found->is_string()) field = found->template get<std::string>();
  };
  read("Android", id.Android);
  read("Ios", id.Ios);
  return id;
}

template <class Tag>
std::string PlatformKeyedId<Tag>::ToString() const {
  auto shown = [](const std::string& id) { return Tag::Secret ? Masked(id) : id; };
  return std::string(Tag::Name) + "{Android: " + shown(Android) + ", Ios: " + shown(Ios) + ", Id: " + shown(Id()) + "}";
}

// The template's members are defined in this source file, so other files can link against them
// only for the tags instantiated here. A new tag needs its own line.
template struct PlatformKeyedId<MaxSdkKeyTag>;
template struct PlatformKeyedId<AdAppIdTag>;
template struct PlatformKeyedId<AdUnitIdTag>;
template struct PlatformKeyedId<AdSlotIdTag>;

// --- units without B2B ---

std::optional<MaxDisabledB2BAdUnitIds> MaxDisabledB2BAdUnitIds::FromJson(std::string_view text) {
  if (Blank(text)) return std::nullopt;
  const std::optional<json> value = Parse(text);
  if (!value || !value->is_object()) return std::nullopt;
  try {
    MaxDisabledB2BAdUnitIds ids;
    ids.Ios = ReadIds(*value, "Ios");
    ids.Android = ReadIds(*value, "Android");
    return ids;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// None is written as null and an empty list as [], so FromJson restores the same distinction.
std::string MaxDisabledB2BAdUnitIds::ToJson() const {
  json value = json::object();
  value["Ios"] = Ios ? json(*Ios) : json(nullptr);
  value["Android"] = Android ? json(*Android) : json(nullptr);
  return value.dump();
}

std::string MaxDisabledB2BAdUnitIds::ToString() const { return "MaxDisabledB2BAdUnitIds:" + OmittedFormat(Ids()); }

std::string MaxDisabledB2BAdUnitIds::OmittedFormat(const std::optional<std::vector<std::string>>& ids) {
  if (!ids) return "<null>";
  if (ids->empty()) return "<empty>";
  const std::vector<std::string>& list = *ids;
  std::vector<std::string> shown;
  if (list.size() <= 4) {
    for (const std::string& id : list) shown.push_back(MaskId(id));
  } else {
    // Reached with five ids or more, so the first two and last two never overlap. Seven ids show
    // four and "(3 items omitted)".
    shown = {MaskId(list[0]), MaskId(list[1]), "(" + std::to_string(list.size() - 4) + " items omitted)",
             MaskId(list[list.size() - 2]), MaskId(list.back())};
  }
  std::string text = "[";
  for (std::size_t i = 0; i < shown.size(); ++i) text += (i ? ", " : "") + shown[i];
  return text + "]";
}

// --- client bidders ---

ClientBidderProfile::ClientBidderProfile(std::string id, int defaultTimeoutMs, json config)
    : _id(Trim(id)),
      _defaultTimeoutMs(defaultTimeoutMs > 0 ? defaultTimeoutMs : DefaultTimeoutMsFallback),
      _config(NormalizeConfig(config)) {}

// Dropped elements close up, so [1, null, 2] becomes [1, 2]. An object or list whose contents are
// all dropped is kept empty, not removed.
std::optional<json> ClientBidderProfile::TryNormalizeValue(const json& value, int depth) {
  if (depth > MaxDepth || value.is_null() || value.is_discarded() || value.is_binary()) return std::nullopt;
  if (value.is_object()) {
    json object = json::object();
    for (const auto& member : value.items())
      if (!Blank(member.key()))
        if (auto kept = TryNormalizeValue(member.value(), depth + 1)) object[member.key()] = std::move(*kept);
    return object;
  }
  if (value.is_array()) {
    json list = json::array();
    for (const json& element : value)
      if (auto kept = TryNormalizeValue(element, depth + 1)) list.push_back(std::move(*kept));
    return list;
  }
  // A JSON scalar counts as its own level, as its value is read from inside it.
  if (depth + 1 > MaxDepth) return std::nullopt;
  return value;
}

json ClientBidderProfile::NormalizeConfig(const json& config) {
  json normalized = json::object();
  if (!config.is_object()) return normalized;
  // Members start at depth 0 here. FromJsonList counts the config object itself as depth 0, so its
  // members start at 1 and may nest one level less.
  for (const auto& member : config.items())
    if (!Blank(member.key()))
      if (auto kept = TryNormalizeValue(member.value(), 0)) normalized[member.key()] = std::move(*kept);
  return normalized;
}

std::optional<std::vector<ClientBidderProfile>> ClientBidderProfile::FromJsonList(std::string_view text) {
  if (Blank(text)) return std::nullopt;
  try {
    const json list = json::parse(text);
    if (!list.is_array()) return std::nullopt;
    std::vector<ClientBidderProfile> profiles;
    for (const json& element : list) {
      // An element that is no object, or has no usable id, is skipped and the rest of the list
      // still counts. An id that is not a string is read as its JSON, so 42 becomes "42". Repeated
      // ids are all kept.
      if (!element.is_object()) continue;
      auto id = element.find("id");
      if (id == element.end() || id->is_null()) continue;
      const std::string name = Trim(TextOf(*id));
      if (name.empty()) continue;
      int timeout = DefaultTimeoutMsFallback;
      if (auto given = element.find("default_timeout_ms"); given != element.end() && !given->is_null()) {
        // An integer token outside the int range throws here, and the handler below then gives up
        // the entire list, not just this bidder.
        timeout = TimeoutOf(*given);
        if (timeout <= 0) timeout = DefaultTimeoutMsFallback;
      }
      json config = json::object();
      if (auto given = element.find("config"); given != element.end()) {
        std::optional<json> kept = TryNormalizeValue(*given, 0);
        // A config that is not an object is replaced by an empty one; the bidder itself stays.
        if (kept && kept->is_object()) config = std::move(*kept);
      }
      profiles.emplace_back(name, timeout, std::move(config));
    }
    if (profiles.empty()) return std::nullopt;
    return profiles;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// --- profile ---

std::optional<std::vector<ClientBidderProfile>> AdsProfile::NormalizeProfiles(
    const std::optional<std::vector<ClientBidderProfile>>& profiles) {
  if (!profiles || profiles->empty()) return std::nullopt;
  std::vector<ClientBidderProfile> kept;
  // The constructor accepts a blank id, so this check is what keeps such bidders out of a profile.
  for (const ClientBidderProfile& profile : *profiles)
    if (!Blank(profile.Id())) kept.emplace_back(profile.Id(), profile.DefaultTimeoutMs(), profile.Config());
  if (kept.empty()) return std::nullopt;
  return kept;
}

// Works on a full copy, so anyone holding the current profile sees no change. None from the
// normalising step becomes an empty list, as the member has no state for none.
std::shared_ptr<const IAdsProfile> AdsProfile::SetClientBidderProfiles(std::vector<ClientBidderProfile> profiles) const {
  auto copy = std::make_shared<AdsProfile>(*this);
  copy->ClientBidderProfiles = NormalizeProfiles(std::move(profiles)).value_or(std::vector<ClientBidderProfile>{});
  return copy;
}

// Bidders appear only as a count. The slot ids and TradPlusCreativeKey are not part of the text.
std::string AdsProfile::ToString() const {
  std::string text = "AdsProfile{";
  text += Describe("MaxSdkKey", MaxSdkKey) + ", " + Describe("BannerId", BannerId) + ", " +
          Describe("InterstitialId", InterstitialId) + ", " + Describe("RewardsId", RewardsId) + ", " +
          Describe("NativeInterstitialId", NativeInterstitialId) + ", " + Describe("MrecId", MrecId) + ", " +
          Describe("AmazonAppId", AmazonAppId) + ", " + Describe("IronsourceAppId", IronsourceAppId) + ", " +
          Describe("PangleAppId", PangleAppId);
  text += ", MaxDisabledB2BAdUnitIds=" +
          std::string(MaxDisabledB2BAdUnitIds ? MaxDisabledB2BAdUnitIds->ToString() : "none");
  text += ", ClientBidderProfiles=" + std::to_string(ClientBidderProfiles.size()) + "}";
  return text;
}

}  // namespace mavo::sdk::framework
