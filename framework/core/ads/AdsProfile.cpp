/*
 * Builds the log text of an ads profile, masking an identifier before it joins the string. The
 * main ids are written one by one, the disabled units and the bidders only as counts, and the
 * Amazon and Ironsource slot ids are not written.
 */
#include "framework/core/ads/AdsProfile.h"

#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework {
namespace {

std::string Masked(const std::string& text) { return StringExtensions::ToSecretString(text, 2); }

template <class Tag>
std::string Describe(const char* name, const std::optional<PlatformKeyedId<Tag>>& id) {
  // An unset id reads "BannerId=none", while one set to empty strings still prints both platforms.
  if (!id) return std::string(name) + "=none";
  return std::string(name) + "={Android: " + Masked(id->Android) + ", Ios: " + Masked(id->Ios) + "}";
}

}  // namespace

std::string AdsProfile::ToString() const {
  std::string text = "AdsProfile{";
  text += Describe("MaxSdkKey", MaxSdkKey) + ", " + Describe("BannerId", BannerId) + ", " +
          Describe("InterstitialId", InterstitialId) + ", " + Describe("RewardsId", RewardsId) + ", " +
          Describe("NativeInterstitialId", NativeInterstitialId) + ", " + Describe("MrecId", MrecId) + ", " +
          Describe("AmazonAppId", AmazonAppId) + ", " + Describe("IronsourceAppId", IronsourceAppId) + ", " +
          Describe("PangleAppId", PangleAppId);
  // An unset list counts as 0, like an empty one.
  text += ", MaxDisabledB2BAdUnitIds=" +
          std::to_string(MaxDisabledB2BAdUnitIds ? MaxDisabledB2BAdUnitIds->Ids().size() : 0) + " ids";
  text += ", ClientBidderProfiles=" + std::to_string(ClientBidderProfiles.size()) + "}";
  return text;
}

}  // namespace mavo::sdk::framework
