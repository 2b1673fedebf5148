#pragma once
// Everything the native plug-in needs to start: the ad platforms to run, the networks' SDK keys
// and app ids, the user's id and segments, client-side bidders and two switches the plug-in owns
// (its debug mode; forcing every load to fail). `ToJson` is the init JSON sent to the plug-in.
//
// The MAX and ironSource SDK keys, the TradPlus creative key and the UID2 token are secrets of the
// deployment: `ToString` (the log form) masks them, and so do the readers' failure contexts and
// messages (a failed map read's "map_" entries, a failed JSON read's "json" entry). Only `ToJson`
// and `ToMap`, which go to the plug-in, hold them in the clear.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/AdType.h"
#include "framework/nativeads/records/PlexaAdsClientBidderProfile.h"
#include "framework/nativeads/records/SegmentCollection.h"

namespace mavo::varozu::ads::plexaads {

class PlexaAdsProfile {
 public:
  using Text = std::optional<std::string>;

  // The JSON keys whose values are never shown.
  static constexpr std::string_view SecretKeys[] = {"max_sdk_key", "iron_source_sdk_key", "tp_creative_key",
                                                    "uid2_token"};

  PlexaAdsProfile() = default;
  // In the plug-in's argument order (the Amazon id before the Pangle id); a missing list of
  // B2B-disabled units becomes an empty one.
  PlexaAdsProfile(std::vector<AdPlatformType> adPlatforms, std::string maxSdkKey, Text ironSourceSdkKey,
                  Text amazonAppId, Text pangleAppId, Text pubmaticStoreUrl, Text uid2Token, std::string userId,
                  std::string tpCreativeKey, bool debugMode, SegmentCollection segments,
                  std::optional<std::vector<std::string>> maxDisableB2BAdUnitIds,
                  std::optional<std::vector<PlexaAdsClientBidderProfile>> clientBidderProfiles, bool forceLoadedFailed);

  // Required, in this order: "ad_platforms" (texts naming platforms in any letter case),
  // "max_sdk_key", "user_id", "tp_creative_key", "debug_mode", "segments" (a map holding a
  // "segments" list). The force-load-failed flag is "forceLoadedFailed" in the map form.
  static PlexaAdsProfile FromMap(const platform::native::NativeMap* map);
  static PlexaAdsProfile FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }
  static PlexaAdsProfile FromJson(std::string_view json);

  // Compact, members in field order, platforms as numbers, texts without a value as null; the
  // bidder list only when it holds an entry.
  std::string ToJson() const;
  // "AdsProfile: " + the JSON with the secret values masked.
  std::string ToString() const;
  // A profile JSON (`ToJson`'s) with the values of `SecretKeys` masked as `ToString` masks them,
  // for log lines and error contexts.
  static std::string MaskSecrets(std::string_view json);
  platform::native::NativeMap ToMap() const;

  const std::vector<AdPlatformType>& AdPlatforms() const { return _adPlatforms; }
  const std::string& MaxSdkKey() const { return _maxSdkKey; }
  const Text& IronSourceSdkKey() const { return _ironSourceSdkKey; }
  const Text& PangleAppId() const { return _pangleAppId; }
  const Text& AmazonAppId() const { return _amazonAppId; }
  const Text& PubmaticStoreUrl() const { return _pubmaticStoreUrl; }
  const Text& Uid2Token() const { return _uid2Token; }
  const std::string& UserId() const { return _userId; }
  const std::string& TpCreativeKey() const { return _tpCreativeKey; }
  bool DebugMode() const { return _debugMode; }
  const SegmentCollection& Segments() const { return _segments; }
  const std::vector<std::string>& MaxDisableB2BAdUnitIds() const { return _maxDisableB2BAdUnitIds; }
  const std::optional<std::vector<PlexaAdsClientBidderProfile>>& ClientBidderProfiles() const {
    return _clientBidderProfiles;
  }
  bool ForceLoadedFailed() const { return _forceLoadedFailed; }

  void SetAdPlatforms(std::vector<AdPlatformType> value) { _adPlatforms = std::move(value); }
  void SetMaxSdkKey(std::string value) { _maxSdkKey = std::move(value); }
  void SetIronSourceSdkKey(Text value) { _ironSourceSdkKey = std::move(value); }
  void SetPangleAppId(Text value) { _pangleAppId = std::move(value); }
  void SetAmazonAppId(Text value) { _amazonAppId = std::move(value); }
  void SetPubmaticStoreUrl(Text value) { _pubmaticStoreUrl = std::move(value); }
  void SetUid2Token(Text value) { _uid2Token = std::move(value); }
  void SetUserId(std::string value) { _userId = std::move(value); }
  void SetTpCreativeKey(std::string value) { _tpCreativeKey = std::move(value); }
  void SetDebugMode(bool value) { _debugMode = value; }
  void SetSegments(SegmentCollection value) { _segments = std::move(value); }
  void SetMaxDisableB2BAdUnitIds(std::vector<std::string> value) { _maxDisableB2BAdUnitIds = std::move(value); }
  void SetClientBidderProfiles(std::optional<std::vector<PlexaAdsClientBidderProfile>> value) {
    _clientBidderProfiles = std::move(value);
  }
  void SetForceLoadedFailed(bool value) { _forceLoadedFailed = value; }

  bool operator==(const PlexaAdsProfile&) const = default;

 private:
  std::vector<AdPlatformType> _adPlatforms;
  std::string _maxSdkKey;
  Text _ironSourceSdkKey;
  Text _pangleAppId;
  Text _amazonAppId;
  Text _pubmaticStoreUrl;
  Text _uid2Token;
  std::string _userId;
  std::string _tpCreativeKey;
  bool _debugMode = false;
  SegmentCollection _segments;
  std::vector<std::string> _maxDisableB2BAdUnitIds;
  std::optional<std::vector<PlexaAdsClientBidderProfile>> _clientBidderProfiles;
  bool _forceLoadedFailed = false;
};

}  // namespace mavo::varozu::ads::plexaads
