#pragma once
// The argument bundles the Plexa units hand the framework with each event, built from one relay
// event of the native ad bridge, and the revenue bundle of a paid impression (the members of
// `ImpressionData`). Keys are the framework's ad-report vocabulary, the same as the MAX engine's;
// missing texts become "unknown" (or "" where a key says so) and never fail. Every builder but the
// load-failed one writes the bundle to the debug log. No state.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/utils/ObjectValue.h"
#include "framework/nativeads/relay/RelayEvent.h"

namespace mavo::sdk::framework::ads::plexa {

// Entries in the order they were filled: the dump and the revenue JSON keep it. "ad_platform" of
// the event bundles is the platform itself; revenues are numbers; everything else is text.
class PlexaAdsEventBundle {
 public:
  using AdPlatformType = ::mavo::varozu::ads::plexaads::AdPlatformType;
  using Value = std::variant<std::string, double, AdPlatformType>;
  using Entry = std::pair<std::string, Value>;

  void Add(std::string key, Value value) { _entries.emplace_back(std::move(key), std::move(value)); }
  const std::vector<Entry>& Entries() const { return _entries; }
  std::vector<std::string> Keys() const;
  const Value* Find(std::string_view key) const;
  // The text under `key`; "" when absent or no text.
  std::string Text(std::string_view key) const;
  // The value's text form: a platform by its name, a number as its shortest text.
  static std::string ValueText(const Value& value);
  // For the framework's events: platforms as their names.
  ObjectMap ToMap() const;
  // One JSON object, members in order, numbers as JSON numbers.
  std::string ToJson() const;

 private:
  std::vector<Entry> _entries;
};

class PlexaAdsRelayEventBundleFactory {
 public:
  static constexpr const char* Tag = "PlexaAdsRelayEventBundleFactory";
  using Text = std::optional<std::string>;

  static std::string ValueOrUnknown(const Text& text) { return text && !text->empty() ? *text : "unknown"; }
  static std::string ValueOrEmpty(const Text& text) { return text ? *text : std::string(); }
  static std::string ValueOrDefault(const Text& text, const Text& fallback) {
    return text && !text->empty() ? *text : ValueOrEmpty(fallback);
  }

  static PlexaAdsEventBundle BuildLoadedBundle(const ::mavo::varozu::ads::plexaads::AdLoaded& event);
  static PlexaAdsEventBundle BuildLoadFailedBundle(const ::mavo::varozu::ads::plexaads::AdLoadFailed& event);
  static PlexaAdsEventBundle BuildDisplayedBundle(const ::mavo::varozu::ads::plexaads::AdDisplayed& event,
                                                  const Text& defaultPlacement);
  static PlexaAdsEventBundle BuildDisplayFailedBundle(const ::mavo::varozu::ads::plexaads::AdDisplayFailed& event);
  static PlexaAdsEventBundle BuildClickedBundle(const ::mavo::varozu::ads::plexaads::AdClicked& event);
  static PlexaAdsEventBundle BuildAdHiddenBundle(const ::mavo::varozu::ads::plexaads::AdHidden& event);
  static PlexaAdsEventBundle BuildRewardedBundle(const ::mavo::varozu::ads::plexaads::UserRewarded& event,
                                                 const Text& defaultPlacement);
  // Reads the stored account device's country; a failed read fails the task.
  static engine::Task<PlexaAdsEventBundle> BuildRevenuePaidBundle(
      std::shared_ptr<const ::mavo::varozu::ads::plexaads::AdRevenuePaid> event);
};

}  // namespace mavo::sdk::framework::ads::plexa
