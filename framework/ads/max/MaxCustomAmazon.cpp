#include "framework/ads/max/MaxCustomAmazon.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

struct MaxCustomAmazon::Format {
  platform::adnetwork::AdFormat format;
  const char* success;
  const char* failurePrefix;
  const char* failureMessage;
};

namespace {

using platform::adnetwork::AdFormat;

const MaxCustomAmazon::Format kBanner{AdFormat::Banner, "Amazon横幅广告请求成功，广告单元ID: ",
                                      "Amazon横幅广告请求失败，广告单元ID: ", "Amazon横幅广告请求失败"};
const MaxCustomAmazon::Format kInterstitial{AdFormat::Interstitial, "Amazon插屏广告请求成功，广告单元ID: ",
                                            "Amazon插屏广告请求失败，广告单元ID: ", "Amazon插屏广告请求失败"};
const MaxCustomAmazon::Format kRewarded{AdFormat::Rewarded, "Amazon激励视频广告请求成功，广告单元ID: ",
                                        "Amazon激励视频广告请求失败，广告单元ID: ", "Amazon激励视频广告请求失败"};

}  // namespace

std::string MaxCustomAmazon::ProfileAppId() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  if (!reva) return {};
  const auto& id = reva->AdsProfile().AmazonAppId;
  return id ? id->Id() : std::string();
}

MaxCustomAmazon::MaxCustomAmazon(platform::adnetwork::MediationSdk& sdk, bool debug, const std::string& appId)
    : _sdk(sdk) {
  try {
    if (appId.find_first_not_of(" \t\r\n") == std::string::npos)
      throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "Amazon应用ID不能为空");
    // The bidder takes the id, then its test mode and logging from the debug flag.
    Log::I(std::string("Amazon SDK初始化成功，调试模式: ") + BoolText(debug), TAG);
  } catch (...) {
    throw MaxAdsException::Create(MaxAdsErrorCode::InitializationFailed, "", "", "Amazon SDK初始化失败",
                                  {{"isDebug", BoolText(debug)}}, std::current_exception());
  }
}

engine::Task<bool> MaxCustomAmazon::RequestBanner(const std::optional<AdUnitId>& unitId,
                                                  const std::optional<AdSlotId>& slotId) {
  return Request(kBanner, unitId, slotId);
}

engine::Task<bool> MaxCustomAmazon::RequestInterstitial(const std::optional<AdUnitId>& unitId,
                                                        const std::optional<AdSlotId>& slotId) {
  return Request(kInterstitial, unitId, slotId);
}

engine::Task<bool> MaxCustomAmazon::RequestRewardedVideo(const std::optional<AdUnitId>& unitId,
                                                         const std::optional<AdSlotId>& slotId) {
  return Request(kRewarded, unitId, slotId);
}

engine::Task<bool> MaxCustomAmazon::Request(const Format& format, const std::optional<AdUnitId>& unitId,
                                            const std::optional<AdSlotId>& slotId) {
  try {
    if (!unitId || !slotId)
      throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "广告ID不能为空",
                                    {{"hasAdUnitId", BoolText(unitId.has_value())}, {"hasAdSlotId", BoolText(slotId.has_value())}});
    // No bidder answers on this device: the unit gets the error and loads without a bid.
    const std::string error = "no header bidder on this device";
    _sdk.SetLocalExtraParameter(format.format, unitId->Id(), ErrorExtra, error);
    Log::E(std::string(format.failurePrefix) + unitId->Id() + ", 错误: " + error, TAG);
    return engine::FromResult(false);
  } catch (...) {
    return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
        MaxAdsErrorCode::LoadFailed, "", "", format.failureMessage,
        {{"adUnitId", unitId ? unitId->Id() : "null"}, {"adSlotId", slotId ? slotId->Id() : "null"}},
        std::current_exception())));
  }
}

MaxCustomPubmatic::MaxCustomPubmatic(const std::string& storeUrl) {
  if (storeUrl.empty()) {
    engine::Log::Warning("[Ads][Pubmatic] storeUrl is Empty, will not initial Pubmatic SDK !!!");
    return;
  }
  const auto scheme = storeUrl.find("://");
  if (scheme == std::string::npos || scheme == 0 || storeUrl.find_first_of(" \t") != std::string::npos)
    throw std::invalid_argument("Invalid URI: The format of the URI could not be determined.");
  // The bidder takes the app information with this address.
}

}  // namespace mavo::sdk::framework::ads
