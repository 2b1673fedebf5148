#pragma once
// The app's advertising identifiers: platform-keyed ids of the SDK key, the ad units, the ad
// network apps and slots, the units without MAX's B2B option and the client-side bidders. The SDK
// key and the network app keys are secrets: the text forms mask every identifier.
//
// Readers of remote or stored text never fail: an unreadable id is `Invalid`, an unreadable
// bidder list none.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mavo::sdk::framework {

// One identifier per platform; `Id` is the running platform's (Android here).
template <class Tag>
struct PlatformKeyedId {
  std::string Android;
  std::string Ios;
  const std::string& Id() const { return Android; }
  static PlatformKeyedId Invalid() { return {}; }
  // An object with the members "Android" and "Ios"; an empty text, one that reads as nothing or
  // cannot be read gives `Invalid`.
  static PlatformKeyedId FromJson(std::string_view text);
  // "AdUnitId{Android: a, Ios: b, Id: a}"; the SDK key and app keys masked.
  std::string ToString() const;
  bool operator==(const PlatformKeyedId&) const = default;
  auto operator<=>(const PlatformKeyedId&) const = default;
};

struct MaxSdkKeyTag {
  static constexpr const char* Name = "MaxSdkKey";
  static constexpr bool Secret = true;
};
struct AdAppIdTag {
  static constexpr const char* Name = "AdAppId";
  static constexpr bool Secret = true;
};
struct AdUnitIdTag {
  static constexpr const char* Name = "AdUnitId";
  static constexpr bool Secret = false;
};
struct AdSlotIdTag {
  static constexpr const char* Name = "AdSlotId";
  static constexpr bool Secret = false;
};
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

// MAX units whose B2B option is off. A list may be none; it equals only another none list.
struct MaxDisabledB2BAdUnitIds {
  std::optional<std::vector<std::string>> Ios;
  std::optional<std::vector<std::string>> Android;

  MaxDisabledB2BAdUnitIds() = default;
  MaxDisabledB2BAdUnitIds(std::vector<std::string> ios, std::vector<std::string> android)
      : Ios(std::move(ios)), Android(std::move(android)) {}

  const std::optional<std::vector<std::string>>& Ids() const { return Android; }
  // None for an empty or unreadable text.
  static std::optional<MaxDisabledB2BAdUnitIds> FromJson(std::string_view text);
  std::string ToJson() const;
  // "MaxDisabledB2BAdUnitIds:" + the masked ids.
  std::string ToString() const;
  // "<null>", "<empty>", "[ab**ef, 12]"; past four ids the first two, "(n items omitted)" and
  // the last two. An id of 6 characters or more shows its first and last two.
  static std::string OmittedFormat(const std::optional<std::vector<std::string>>& ids);

  bool operator==(const MaxDisabledB2BAdUnitIds&) const = default;
};

// A client-side bidder: its id (trimmed), its time-out (> 0) and its configuration, a JSON object
// whose values are texts, flags, numbers and, nested at most `MaxDepth` deep, objects and lists;
// nulls, blank names and anything deeper are dropped.
class ClientBidderProfile {
 public:
  static constexpr int MaxDepth = 10;
  static constexpr int DefaultTimeoutMsFallback = 10000;

  // A time-out of 0 or less becomes the fallback; a config that is not an object is empty.
  ClientBidderProfile(std::string id, int defaultTimeoutMs, nlohmann::ordered_json config = nlohmann::ordered_json::object());

  const std::string& Id() const { return _id; }
  int DefaultTimeoutMs() const { return _defaultTimeoutMs; }
  const nlohmann::ordered_json& Config() const { return _config; }

  // A JSON list of {"id", "default_timeout_ms", "config"} objects; none for a blank or unreadable
  // text, a text that is not a list, and a list without one valid profile.
  static std::optional<std::vector<ClientBidderProfile>> FromJsonList(std::string_view text);
  // The value kept, or none when it fails (too deep, a null).
  static std::optional<nlohmann::ordered_json> TryNormalizeValue(const nlohmann::ordered_json& value, int depth);
  // The entries with non-blank names whose values normalise; an empty object for anything else.
  static nlohmann::ordered_json NormalizeConfig(const nlohmann::ordered_json& config);

  bool operator==(const ClientBidderProfile&) const = default;

 private:
  std::string _id;
  int _defaultTimeoutMs;
  nlohmann::ordered_json _config;
};

// The identifiers an ads profile exposes, in this order. The ads manager publishes altered copies.
class IAdsProfile {
 public:
  virtual ~IAdsProfile() = default;
  virtual const std::optional<framework::MaxSdkKey>& GetMaxSdkKey() const = 0;
  virtual const std::optional<AdUnitId>& GetBannerId() const = 0;
  virtual const std::optional<AdUnitId>& GetInterstitialId() const = 0;
  virtual const std::optional<AdUnitId>& GetRewardsId() const = 0;
  virtual const std::optional<AdUnitId>& GetMrecId() const = 0;
  virtual const std::optional<AdUnitId>& GetNativeInterstitialId() const = 0;
  virtual const std::optional<AdAppId>& GetAmazonAppId() const = 0;
  virtual const std::optional<AdSlotId>& GetAmazonBannerSlotId() const = 0;
  virtual const std::optional<AdSlotId>& GetAmazonMrecSlotId() const = 0;
  virtual const std::optional<AdSlotId>& GetAmazonInterstitialSlotId() const = 0;
  virtual const std::optional<AdSlotId>& GetAmazonRewardedSlotId() const = 0;
  virtual const std::optional<AdAppId>& GetIronsourceAppId() const = 0;
  virtual const std::optional<AdAppId>& GetPangleAppId() const = 0;
  virtual const std::optional<AdSlotId>& GetIronsourceAmazonBannerSlotId() const = 0;
  virtual const std::optional<AdSlotId>& GetIronsourceAmazonMrecSlotId() const = 0;
  virtual const std::optional<AdSlotId>& GetIronsourceAmazonInterstitialSlotId() const = 0;
  virtual const std::optional<AdSlotId>& GetIronsourceAmazonRewardedSlotId() const = 0;
  virtual const std::optional<AdAppId>& GetTradPlusCreativeKey() const = 0;
  virtual const std::optional<framework::MaxDisabledB2BAdUnitIds>& GetMaxDisabledB2BAdUnitIds() const = 0;
  virtual const std::vector<ClientBidderProfile>& GetClientBidderProfiles() const = 0;

  // A copy whose bidders are the normalised list (none left: no bidders).
  virtual std::shared_ptr<const IAdsProfile> SetClientBidderProfiles(std::vector<ClientBidderProfile> profiles) const = 0;
  virtual std::string TypeName() const = 0;
  virtual std::string ToString() const = 0;
};

// A member left empty is an id the app does not use.
struct AdsProfile final : IAdsProfile {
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

  // A copy with the changes `change` makes.
  template <class Change>
  AdsProfile CopyWith(Change&& change) const {
    AdsProfile copy = *this;
    change(copy);
    return copy;
  }
  // None for none or an empty list; else fresh copies of the profiles with a non-blank id (none
  // when no such profile is left).
  static std::optional<std::vector<ClientBidderProfile>> NormalizeProfiles(
      const std::optional<std::vector<ClientBidderProfile>>& profiles);

  const std::optional<framework::MaxSdkKey>& GetMaxSdkKey() const override { return MaxSdkKey; }
  const std::optional<AdUnitId>& GetBannerId() const override { return BannerId; }
  const std::optional<AdUnitId>& GetInterstitialId() const override { return InterstitialId; }
  const std::optional<AdUnitId>& GetRewardsId() const override { return RewardsId; }
  const std::optional<AdUnitId>& GetMrecId() const override { return MrecId; }
  const std::optional<AdUnitId>& GetNativeInterstitialId() const override { return NativeInterstitialId; }
  const std::optional<AdAppId>& GetAmazonAppId() const override { return AmazonAppId; }
  const std::optional<AdSlotId>& GetAmazonBannerSlotId() const override { return AmazonBannerSlotId; }
  const std::optional<AdSlotId>& GetAmazonMrecSlotId() const override { return AmazonMrecSlotId; }
  const std::optional<AdSlotId>& GetAmazonInterstitialSlotId() const override { return AmazonInterstitialSlotId; }
  const std::optional<AdSlotId>& GetAmazonRewardedSlotId() const override { return AmazonRewardedSlotId; }
  const std::optional<AdAppId>& GetIronsourceAppId() const override { return IronsourceAppId; }
  const std::optional<AdAppId>& GetPangleAppId() const override { return PangleAppId; }
  const std::optional<AdSlotId>& GetIronsourceAmazonBannerSlotId() const override {
    return IronsourceAmazonBannerSlotId;
  }
  const std::optional<AdSlotId>& GetIronsourceAmazonMrecSlotId() const override { return IronsourceAmazonMrecSlotId; }
  const std::optional<AdSlotId>& GetIronsourceAmazonInterstitialSlotId() const override {
    return IronsourceAmazonInterstitialSlotId;
  }
  const std::optional<AdSlotId>& GetIronsourceAmazonRewardedSlotId() const override {
    return IronsourceAmazonRewardedSlotId;
  }
  const std::optional<AdAppId>& GetTradPlusCreativeKey() const override { return TradPlusCreativeKey; }
  const std::optional<framework::MaxDisabledB2BAdUnitIds>& GetMaxDisabledB2BAdUnitIds() const override {
    return MaxDisabledB2BAdUnitIds;
  }
  const std::vector<ClientBidderProfile>& GetClientBidderProfiles() const override { return ClientBidderProfiles; }

  std::shared_ptr<const IAdsProfile> SetClientBidderProfiles(std::vector<ClientBidderProfile> profiles) const override;
  std::string TypeName() const override { return "AdsProfile"; }
  // Every identifier masked (for logs).
  std::string ToString() const override;
};

}  // namespace mavo::sdk::framework
