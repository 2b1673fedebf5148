#pragma once
// One client-side bidder of the plug-in profile: its id, default time-out and configuration.
// The configuration keeps only what the plug-in can read back: texts, whole and real numbers,
// and maps and lists of them, at most 10 levels below a top-level entry. Flags, nulls, blank keys
// and anything nested deeper are dropped.
//
// Not the framework's `ClientBidderProfile` (framework/core/ads/AdsProfile.h): this one is what
// the native plug-in is sent, with its own rules.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/native/NativeValue.h"

namespace mavo::varozu::ads::plexaads {

class PlexaAdsClientBidderProfile {
 public:
  static constexpr int32_t DefaultTimeoutMsFallback = 10000;
  static constexpr int32_t MaxNestingDepth = 10;

  PlexaAdsClientBidderProfile() = default;
  // The id trimmed (empty when none), the time-out or 10000 when it is 0 or less, and the
  // normalised copy of the configuration.
  PlexaAdsClientBidderProfile(std::optional<std::string> id, int32_t defaultTimeoutMs,
                              const platform::native::NativeMap& config);

  // A map with a non-blank "id"; "default_timeout_ms" a whole number or its text (10000 when
  // absent, null, below 1, out of range or no number); "config" a map (empty otherwise). Anything
  // else gives false and leaves `profile` as it was.
  static bool TryParse(const platform::native::NativeValue& value, PlexaAdsClientBidderProfile& profile);

  // A value as the configuration keeps it, `depth` levels below a top-level entry; nullopt drops it.
  static std::optional<platform::native::NativeValue> Normalize(const platform::native::NativeValue& value, int depth);

  // {"id": id, "default_timeout_ms": time-out, "config": the map}.
  platform::native::NativeMap ToMap() const;

  const std::string& Id() const { return _id; }
  int32_t DefaultTimeoutMs() const { return _defaultTimeoutMs; }
  const platform::native::NativeMap& Config() const { return _config; }

  bool operator==(const PlexaAdsClientBidderProfile&) const = default;

 private:
  std::string _id;
  int32_t _defaultTimeoutMs = DefaultTimeoutMsFallback;
  platform::native::NativeMap _config;
};

}  // namespace mavo::varozu::ads::plexaads
