#pragma once
// The argument bundles the MAX units hand to the framework with each event, built from one
// callback of the mediation SDK, and the revenue bundle of a paid impression (the members of
// `ImpressionData`). Missing texts are written "unknown". A builder logs (tag
// "MaxAdEventBundleFactory") and goes on for an empty unit id, an empty reviewed creative id or a
// negative duration; it raises `MaxAdsException` InvalidArgument only for absent ad or error
// information. No state.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/Json.h"
#include "framework/core/utils/ObjectValue.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

// Entries in the order they were filled: the debug lines and the revenue JSON keep it.
class MaxAdEventBundle {
 public:
  using Entry = std::pair<std::string, ObjectValue>;
  MaxAdEventBundle() = default;
  // Room for `size` entries from the start (the builders know theirs).
  explicit MaxAdEventBundle(std::size_t size) { _entries.reserve(size); }
  void Add(std::string key, ObjectValue value) { _entries.emplace_back(std::move(key), std::move(value)); }
  const std::vector<Entry>& Entries() const { return _entries; }
  const ObjectValue* Find(const std::string& key) const;
  // The text under `key`; empty when absent or not a text.
  std::string Text(const std::string& key) const;
  ObjectMap ToMap() const&;
  // The same, its texts moved out of a bundle that is done with.
  ObjectMap ToMap() &&;
  // One JSON object, members in order, numbers as JSON numbers (a number that is not finite as
  // null, as its text would read back).
  engine::Json ToJsonObject() const;
  std::string ToJson() const { return ToJsonObject().dump(); }

 private:
  std::vector<Entry> _entries;
};

class MaxAdEventBundleFactory {
 public:
  static constexpr const char* TAG = "MaxAdEventBundleFactory";
  using AdInfo = platform::adnetwork::AdInfo;
  using ErrorInfo = platform::adnetwork::ErrorInfo;

  static std::string ValueOrUnknown(const std::string& text) { return text.empty() ? "unknown" : text; }
  static std::string ValueOrEmpty(const std::string& text) { return text; }
  static std::string ValueOrDefault(const std::string& text, const std::string& fallback) {
    return text.empty() ? ValueOrEmpty(fallback) : text;
  }

  static MaxAdEventBundle BuildAmazonRequestCompleted(bool success, int64_t durationMs);
  static MaxAdEventBundle BuildLoaded(const std::string& unitId, const AdInfo* ad);
  static MaxAdEventBundle BuildLoadedFailed(const std::string& unitId, const ErrorInfo* error);
  static MaxAdEventBundle BuildDisplayed(const std::string& unitId, const std::optional<std::string>& reviewedCreativeId,
                                         const AdInfo* ad, const std::string& defaultPlacement);
  static MaxAdEventBundle BuildDisplayedFailed(const std::string& unitId, const ErrorInfo* error, const AdInfo* ad);
  static MaxAdEventBundle BuildClicked(const std::string& unitId, const std::optional<std::string>& reviewedCreativeId,
                                       const AdInfo* ad);
  static MaxAdEventBundle BuildRewarded(const std::string& unitId, const std::optional<std::string>& reviewedCreativeId,
                                        const AdInfo* ad, const std::string& defaultPlacement);
  // `country`: the SDK configuration's country code, unchanged.
  static MaxAdEventBundle BuildRevenuePaid(const std::string& unitId, const std::optional<std::string>& reviewedCreativeId,
                                           const AdInfo* ad, const std::string& country);
};

}  // namespace mavo::sdk::framework::ads
