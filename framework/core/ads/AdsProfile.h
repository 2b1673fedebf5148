#pragma once
// The app's advertising identifiers: platform-keyed ids of the SDK key, the ad units, the ad
// network apps and slots, the units without MAX's B2B option and the client-side bidders. The SDK
// key and the network app keys are secrets: the text form masks every identifier.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

// One identifier per platform; `Id` is the running platform's (Android here).
template <class Tag>
struct PlatformKeyedId {
  std::string Android;
  std::string Ios;
  const std::string& Id() const { return Android; }
  static PlatformKeyedId Invalid() { return {}; }
  bool operator==(const PlatformKeyedId&) const = default;
};

struct MaxSdkKeyTag;
struct AdAppIdTag;
struct AdUnitIdTag;
struct AdSlotIdTag;
using MaxSdkKey = PlatformKeyedId<MaxSdkKeyTag>;
using AdAppId = PlatformKeyedId<AdAppIdTag>;
using AdUnitId = PlatformKeyedId<AdUnitIdTag>;
using AdSlotId = PlatformKeyedId<AdSlotIdTag>;

// The unit an engine is asked for.
struct AdId {
  framework::AdUnitId AdUnitId;
  std::optional<AdSlotId> AmazonAdSlotId;
  static AdId Invalid() { return {}; }
  bool operator==(const AdId&) const = default;
};

struct MaxDisabledB2BAdUnitIds {
  std::vector<std::string> Ios;
  std::vector<std::string> Android;
  const std::vector<std::string>& Ids() const { return Android; }
  bool operator==(const MaxDisabledB2BAdUnitIds&) const = default;
};

struct ClientBidderProfile {
  static constexpr int DefaultTimeoutMsFallback = 10000;
  std::string Id;
  int DefaultTimeoutMs = DefaultTimeoutMsFallback;
  ObjectMap Config;
  bool operator==(const ClientBidderProfile&) const = default;
};

// A member left empty is an id the app does not use.
struct AdsProfile {
  std::optional<framework::MaxSdkKey> MaxSdkKey;
  std::optional<AdUnitId> BannerId;
  std::optional<AdUnitId> InterstitialId;
  std::optional<AdUnitId> RewardsId;
  std::optional<AdUnitId> NativeInterstitialId;
  std::optional<AdUnitId> MrecId;
  std::optional<AdAppId> AmazonAppId;
  std::optional<AdSlotId> AmazonBannerSlotId;
  std::optional<AdSlotId> AmazonMrecSlotId;
  std::optional<AdSlotId> AmazonInterstitialSlotId;
  std::optional<AdSlotId> AmazonRewardedSlotId;
  std::optional<AdAppId> IronsourceAppId;
  std::optional<AdSlotId> IronsourceAmazonBannerSlotId;
  std::optional<AdSlotId> IronsourceAmazonMrecSlotId;
  std::optional<AdSlotId> IronsourceAmazonInterstitialSlotId;
  std::optional<AdSlotId> IronsourceAmazonRewardedSlotId;
  std::optional<AdAppId> TradPlusCreativeKey;
  std::optional<AdAppId> PangleAppId;
  std::optional<framework::MaxDisabledB2BAdUnitIds> MaxDisabledB2BAdUnitIds;
  std::vector<ClientBidderProfile> ClientBidderProfiles;

  // Every identifier masked (for logs).
  std::string ToString() const;
};

}  // namespace mavo::sdk::framework
