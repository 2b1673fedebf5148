#pragma once
// The native ad bridge's own ad format and serving platform. These are not the framework's
// `mavo::sdk::framework::AdType` (framework/core/ads/AdTypes.h): the plug-in numbers its formats
// differently (its native interstitial is 2, the framework's rewarded is 2) and knows no "unknown",
// so the two never convert into each other by number. Values outside the members stay as they
// came: the bridge routes and reports them, it does not refuse them.
#include <cstdint>
#include <span>
#include <string>

#include "framework/core/utils/EnumConvert.h"

namespace mavo::varozu::ads::plexaads {

enum class AdType : int32_t { Banner = 0, Interstitial = 1, NativeInterstitial = 2, Rewarded = 3, MRec = 4 };

// The network or source that served an ad.
enum class AdPlatformType : int32_t {
  ADMOB = 0,
  AMZ = 1,
  FB = 2,
  ULP = 3,
  MAX = 4,
  TP = 5,
  PANGLE = 6,
  FACEBOOK = 7,
  PLEXA_BIDDING = 8,
  MOCK = 9,
  INVALID = 10,
  TEST = 11,
};

inline std::span<const mavo::sdk::framework::EnumMember<AdType>> EnumMembers(AdType) {
  static constexpr mavo::sdk::framework::EnumMember<AdType> kMembers[] = {
      {"Banner", AdType::Banner},     {"Interstitial", AdType::Interstitial}, {"NativeInterstitial", AdType::NativeInterstitial},
      {"Rewarded", AdType::Rewarded}, {"MRec", AdType::MRec},
  };
  return kMembers;
}

inline std::span<const mavo::sdk::framework::EnumMember<AdPlatformType>> EnumMembers(AdPlatformType) {
  static constexpr mavo::sdk::framework::EnumMember<AdPlatformType> kMembers[] = {
      {"ADMOB", AdPlatformType::ADMOB}, {"AMZ", AdPlatformType::AMZ},         {"FB", AdPlatformType::FB},
      {"ULP", AdPlatformType::ULP},     {"MAX", AdPlatformType::MAX},         {"TP", AdPlatformType::TP},
      {"PANGLE", AdPlatformType::PANGLE}, {"FACEBOOK", AdPlatformType::FACEBOOK},
      {"PLEXA_BIDDING", AdPlatformType::PLEXA_BIDDING}, {"MOCK", AdPlatformType::MOCK},
      {"INVALID", AdPlatformType::INVALID}, {"TEST", AdPlatformType::TEST},
  };
  return kMembers;
}

// A member's name, or its number for a value that is no member (as log texts show enum values).
template <class E>
std::string EnumName(E value) {
  for (const auto& member : EnumMembers(E{}))
    if (member.value == value) return std::string(member.name);
  return std::to_string(static_cast<std::int64_t>(value));
}

}  // namespace mavo::varozu::ads::plexaads
