/*
 * Reduces a loosely typed map to a bidder profile with a trimmed id, a positive time-out and a
 * configuration of supported values. TryParse rejects input without a usable id, repairs the rest
 * and hands it to the constructor, which applies the same rules again. Normalize and
 * NormalizeEntries call each other to walk nested maps, with the depth limit ending the recursion.
 */
#include "framework/nativeads/records/PlexaAdsClientBidderProfile.h"

#include <utility>

#include "framework/nativeads/records/RecordConversion.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {

// The depth is that of the entries, not of the map holding them. A blank key drops its whole
// subtree.
NativeMap NormalizeEntries(const NativeMap& map, int depth) {
  NativeMap normal;
  for (const auto& [key, value] : map) {
    if (IsBlank(key)) continue;
    if (auto item = PlexaAdsClientBidderProfile::Normalize(value, depth)) normal.emplace(key, std::move(*item));
  }
  return normal;
}

// A whole number taken directly, else a text read as a decimal whole number; 10000 when that
// fails, does not fit 32 bits or is below 1.
int32_t TimeoutOf(const NativeValue& value) {
  std::optional<int64_t> number;
  if (const auto* v = value.If<int32_t>()) {
    number = *v;
  } else if (const auto* v = value.If<int64_t>()) {
    number = *v;
  } else {
    number = ParseWholeNumber(ValueText(value));
  }
  // The range is checked on the 64-bit value before narrowing: 3000000000 gives 10000, while 1 is
  // kept.
  if (!number || *number < 1 || !std::in_range<int32_t>(*number)) return PlexaAdsClientBidderProfile::DefaultTimeoutMsFallback;
  return static_cast<int32_t>(*number);
}

}  // namespace

PlexaAdsClientBidderProfile::PlexaAdsClientBidderProfile(std::optional<std::string> id, int32_t defaultTimeoutMs,
                                                         const NativeMap& config)
    : _id(id ? Trim(*id) : std::string()),
      _defaultTimeoutMs(defaultTimeoutMs > 0 ? defaultTimeoutMs : DefaultTimeoutMsFallback),
      _config(NormalizeEntries(config, 0)) {}

std::optional<NativeValue> PlexaAdsClientBidderProfile::Normalize(const NativeValue& value, int depth) {
  // Depth 10 is still kept and 11 is not, so a map at depth 10 survives but comes out empty.
  if (value.IsNull() || depth > MaxNestingDepth) return std::nullopt;
  if (value.Is<std::string>() || value.Is<int32_t>() || value.Is<int64_t>() || value.Is<float>() || value.Is<double>())
    return value;
  if (const auto* map = value.If<NativeMap>()) return NativeValue(NormalizeEntries(*map, depth + 1));
  if (const auto* list = value.If<NativeList>()) {
    // Dropped items leave no gap, so later ones move up: [1, true, 2] becomes [1, 2].
    NativeList normal;
    for (const NativeValue& item : *list)
      if (auto kept = Normalize(item, depth + 1)) normal.push_back(std::move(*kept));
    return NativeValue(std::move(normal));
  }
  return std::nullopt;  // flags and anything else
}

bool PlexaAdsClientBidderProfile::TryParse(const NativeValue& value, PlexaAdsClientBidderProfile& profile) {
  const auto* map = value.If<NativeMap>();
  if (!map) return false;
  const NativeValue* id = Find(*map, "id");
  if (!id || id->IsNull()) return false;
  std::string trimmed = Trim(ValueText(*id));
  if (trimmed.empty()) return false;
  int32_t timeout = DefaultTimeoutMsFallback;
  if (const NativeValue* given = Find(*map, "default_timeout_ms"); given && !given->IsNull()) timeout = TimeoutOf(*given);
  NativeMap config;
  if (const NativeValue* given = Find(*map, "config"); given && !given->IsNull()) {
    // The configuration map itself counts as depth 0 here, its entries one below.
    if (auto normal = Normalize(*given, 0))
      if (auto* normalMap = normal->If<NativeMap>()) config = std::move(*normalMap);
  }
  // Assigned only after the last rejection, which keeps the caller's profile intact on false. The
  // constructor's second pass starts one level shallower, so it drops nothing more.
  profile = PlexaAdsClientBidderProfile(std::move(trimmed), timeout, config);
  return true;
}

NativeMap PlexaAdsClientBidderProfile::ToMap() const {
  return NativeMap{{"id", _id}, {"default_timeout_ms", _defaultTimeoutMs}, {"config", _config}};
}

}  // namespace mavo::varozu::ads::plexaads
