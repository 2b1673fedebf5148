// The ad configurations and identifiers read from remote text: each reader gives its defaults,
// none or `Invalid` for what it cannot read, never an exception, and what it gives is usable (the
// scene gaps stay in bounds, the bidders keep trimmed ids and positive time-outs, the written
// forms read back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/core/ads/records/AdsConfig.h"
#include "framework/core/appspec/AdsProfile.h"
#include "framework/core/log/Log.h"

namespace {

using namespace mavo::sdk::framework;

void Require(bool condition) {
  if (!condition) std::abort();
}

template <class Config>
void CheckFullscreen(const Config& config, std::string_view text) {
  for (const std::string& scene : config.Scenes()) Require(!scene.empty());
  for (const auto& [scene, seconds] : config.SpecialScenes()) {
    const int32_t gap = config.GetSceneImpGapInSeconds(scene, 10);
    Require(gap >= AdFullscreenConfig::MinImpGapInSeconds && gap <= AdFullscreenConfig::MaxImpGapInSeconds);
  }
  const int32_t fallback = config.GetSceneImpGapInSeconds(std::string(text.substr(0, 16)), -1);
  Require(fallback >= AdFullscreenConfig::MinImpGapInSeconds && fallback <= AdFullscreenConfig::MaxImpGapInSeconds);
  (void)config.CheckSceneEnabled(std::string(text.substr(0, 8)));
  Require(Config::FromJson(config.ToJson()).ToJson() == config.ToJson());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    Log::SetRuntimeLevel(4);
    Log::SetPersistentLevel(Log::NoPersistentLevel);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CheckFullscreen(AdInterstitialConfig::FromJson(text), text);
  CheckFullscreen(AdNativeInterstitialConfig::FromJson(text), text);
  (void)AdBannerConfig::FromJson(text).ToJson();
  (void)AdRewardedConfig::FromJson(text).ToString();

  // The two string forms on their own, as a remote value may hold them.
  AdInterstitialConfig direct;
  direct.SetScenesString(std::string(text));
  direct.SetSpecialScenesString(std::string(text));
  for (const std::string& scene : direct.Scenes()) Require(scene.find('|') == std::string::npos);

  if (auto bidders = ClientBidderProfile::FromJsonList(text)) {
    Require(!bidders->empty());
    for (const ClientBidderProfile& bidder : *bidders) {
      Require(!bidder.Id().empty() && bidder.Id().front() != ' ' && bidder.Id().back() != ' ');
      Require(bidder.DefaultTimeoutMs() > 0);
      Require(bidder.Config().is_object());
      Require(ClientBidderProfile::NormalizeConfig(bidder.Config()) == bidder.Config());
    }
    Require(AdsProfile::NormalizeProfiles(*bidders).has_value());
  }
  if (auto ids = MaxDisabledB2BAdUnitIds::FromJson(text)) {
    Require(MaxDisabledB2BAdUnitIds::FromJson(ids->ToJson()) == *ids);
    (void)ids->ToString();
  }
  (void)AdUnitId::FromJson(text).ToString();
  return 0;
}
