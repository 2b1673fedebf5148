/*
 * Prepares three ad networks for the MAX engine; the bulk is the Amazon bid request. The three
 * public requests pass a fixed Format to Request, which asks the bidder and returns a task at
 * once. The bidder's answer and a timer then race for one shared PendingBid: the first to claim it
 * finishes the task, and an answer that wins also leaves its data with the mediation SDK. The
 * Pubmatic and Pangle classes keep no state and only pass settings on.
 */
#include "framework/ads/max/MaxCustomAmazon.h"

#include <atomic>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "platform/adnetwork/HeaderBidder.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

// Holds what differs between the three requests. The two formats are separate because they can
// differ: a rewarded unit asks for a Video bid, yet its answer is stored under Rewarded.
struct MaxCustomAmazon::Format {
  platform::adnetwork::AdFormat format;
  platform::adnetwork::BidFormat bid;
  const char* success;
  const char* failurePrefix;
  const char* failureMessage;
};

namespace {

using platform::adnetwork::AdFormat;
using platform::adnetwork::BidFormat;

const MaxCustomAmazon::Format kBanner{AdFormat::Banner, BidFormat::Banner, "Amazon横幅广告请求成功，广告单元ID: ",
                                      "Amazon横幅广告请求失败，广告单元ID: ", "Amazon横幅广告请求失败"};
const MaxCustomAmazon::Format kInterstitial{AdFormat::Interstitial, BidFormat::Interstitial,
                                            "Amazon插屏广告请求成功，广告单元ID: ", "Amazon插屏广告请求失败，广告单元ID: ",
                                            "Amazon插屏广告请求失败"};
const MaxCustomAmazon::Format kRewarded{AdFormat::Rewarded, BidFormat::Video, "Amazon激励视频广告请求成功，广告单元ID: ",
                                        "Amazon激励视频广告请求失败，广告单元ID: ", "Amazon激励视频广告请求失败"};

// One bid's answer: the first of the bidder's answer and the time-out counts.
struct PendingBid {
  engine::TaskCompletionSource<bool> source;
  // Claimed with exchange(true), which returns the former value: the first caller gets false and
  // goes on, later ones get true and leave.
  std::atomic<bool> answered{false};
};

}  // namespace

std::string MaxCustomAmazon::ProfileAppId() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  if (!reva) return {};
  const auto& id = reva->AdsProfile().AmazonAppId;
  return id ? id->Id() : std::string();
}

MaxCustomAmazon::MaxCustomAmazon(platform::adnetwork::MediationSdk& sdk, platform::adnetwork::HeaderBidder& bidder,
                                 bool debug, const std::string& appId)
    : _sdk(sdk), _bidder(bidder) {
  try {
    // Catches both an empty id and one of blanks only, as neither has another character to find.
    // The InvalidArgument thrown here is caught below and becomes the inner cause of
    // InitializationFailed.
    if (appId.find_first_not_of(" \t\r\n") == std::string::npos)
      throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "Amazon应用ID不能为空");
    _bidder.Initialize(appId);
    _bidder.SetTestMode(debug);
    _bidder.SetLogging(debug);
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
  // Nothing is thrown to the caller: a missing id or a bidder that throws becomes a failed task in
  // the handler below, with the first error as its cause.
  try {
    if (!unitId || !slotId)
      throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "广告ID不能为空",
                                    {{"hasAdUnitId", BoolText(unitId.has_value())}, {"hasAdSlotId", BoolText(slotId.has_value())}});
    // The size starts at 0 × 0, and an interstitial keeps it.
    platform::adnetwork::BidRequest request{format.bid, slotId->Id(), 0, 0, MediationNetwork};
    if (format.bid == BidFormat::Banner) {
      const bool tablet = engine::DeviceInfo::Instance().IsTablet();
      request.width = tablet ? 728 : 320;
      request.height = tablet ? 90 : 50;
    } else if (format.bid == BidFormat::Video) {
      request.width = 320;
      request.height = 480;
    }
    // Only the bidder's answers hold the source; the time-out reaches it weakly, so a bidder that
    // drops its answers cancels the wait instead of keeping the awaiting unit alive.
    auto pending = std::make_shared<PendingBid>();
    engine::Task<bool> task = pending->source.GetTask();
    std::weak_ptr<PendingBid> waiting = pending;
    platform::adnetwork::MediationSdk* sdk = &_sdk;
    const std::string unit = unitId->Id();
    const AdFormat adFormat = format.format;
    const std::string success = format.success, failurePrefix = format.failurePrefix;
    // The callbacks may run after this method returns, so they own copies of the texts and do not
    // refer to the adapter. They do hold a plain pointer to the SDK, which must outlive them.
    _bidder.RequestBid(
        request,
        [pending, sdk, unit, adFormat, success](const platform::adnetwork::BidResponse& response) {
          if (pending->answered.exchange(true)) return;  // after the time-out
          // Must come before TrySetResult: the waiting load may continue as soon as the result is
          // set, and its LoadBanner should find the bid in place. An answer that lost to the timer
          // stores nothing.
          sdk->SetLocalExtraParameter(adFormat, unit, ResponseExtra, response);
          Log::I(success + unit, TAG);
          pending->source.TrySetResult(true);
        },
        [pending, sdk, unit, adFormat, failurePrefix](const platform::adnetwork::BidError& error) {
          if (pending->answered.exchange(true)) return;
          sdk->SetLocalExtraParameter(adFormat, unit, ErrorExtra, error);
          Log::E(failurePrefix + unit + ", 错误: " + error.message, TAG);
          // No bid is an ordinary answer, not an exception, so the unit's load goes on.
          pending->source.TrySetResult(false);
        });
    auto bound = [waiting, unit, failurePrefix] {
      // The lock fails once the bidder has let go of both callbacks, and then there is no wait
      // left to end. A time-out stores no extra parameter.
      const auto bid = waiting.lock();
      if (!bid || bid->answered.exchange(true)) return;
      Log::W(failurePrefix + unit + ", 错误: no answer in " + std::to_string(BidWait.count()) + "s", TAG);
      bid->source.TrySetResult(false);
    };
    engine::Engine* engine = engine::Engine::TryCurrent();
    // The timers belong to the main thread. From another thread the start is posted there, so the
    // 3 seconds count from when the main thread gets to it. The weak reference lets the adapter go
    // in the meantime; it needs a shared_ptr owner, otherwise no timer would be set.
    if (!engine || engine->IsMainThread()) {
      _timers.After(static_cast<double>(BidWait.count()), std::move(bound), engine::TimeKind::Unscaled);
    } else {
      engine->PostToMain([self = weak_from_this(), bound = std::move(bound)]() mutable {
        if (auto adapter = self.lock())
          adapter->_timers.After(static_cast<double>(BidWait.count()), std::move(bound), engine::TimeKind::Unscaled);
      });
    }
    return task;
  } catch (...) {
    // Create gets empty ids and so adds no entries itself; adUnitId comes from the context, which
    // can also say "null".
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
  platform::adnetwork::OpenWrapSdk::SetApplicationInfo(storeUrl);
}

MaxCustomPangle::MaxCustomPangle(bool debug) { InitAndroidConfig(debug, -1); }

// The two settings are applied in turn, each logged after its call, so the log shows how far a
// failed start came. If the second throws, the first stays in force.
void MaxCustomPangle::InitAndroidConfig(bool debug, int audienceFlag) {
  using platform::adnetwork::StaticConfigClass;
  try {
    StaticConfigClass::CallStatic(PAG_CONFIG_PACKAGE_NAME, "debugLog", debug);
    Log::I(std::string("穿山甲SDK调试模式已") + (debug ? "启用" : "禁用"), TAG);
    StaticConfigClass::CallStatic(PAG_CONFIG_PACKAGE_NAME, "updateAudienceFlag", audienceFlag);
    Log::I("穿山甲SDK受众标识已设置: " + std::to_string(audienceFlag), TAG);
  } catch (...) {
    throw MaxAdsException::Create(MaxAdsErrorCode::InitializationFailed, "", "", "穿山甲SDK初始化失败",
                                  {{"debugMode", BoolText(debug)},
                                   {"audienceFlag", std::to_string(audienceFlag)},
                                   {"packageName", PAG_CONFIG_PACKAGE_NAME}},
                                  std::current_exception());
  }
}

}  // namespace mavo::sdk::framework::ads
