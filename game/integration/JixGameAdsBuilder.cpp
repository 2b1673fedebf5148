#include "game/integration/JixGameAdsBuilder.h"

#include "engine/core/Async.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game {

using mavo::sdk::framework::Log;
using mavo::sdk::framework::MavoAnalytics;

void JixGameAdsBuilder::PrepareForSdkStartup() { (void)Instance(); }

JixGameAdsBuilder& JixGameAdsBuilder::Instance() {
  static JixGameAdsBuilder instance;
  return instance;
}

JixGameAdsBuilder::JixGameAdsBuilder() : _startupAdsGroupName("MAX") {}

std::shared_ptr<mavo::sdk::framework::MavoAdsSdk> JixGameAdsBuilder::BuildAds() const {
  Log::I("[JixGameAdsBuilder] startup ads group: requested=" + _startupAdsGroupName + ", actual=" +
             _startupAdsGroupName + ".",
         Tag);
  // The engine is handed the device's mediation SDK: on the desktop, the local test ad network.
  return std::make_shared<mavo::sdk::framework::ads::MaxMavoAds>(platform::adnetwork::TestAdNetwork::Instance());
}

void JixGameAdsBuilder::ReportAdsGroup() const {
  engine::Forget(MavoAnalytics::Instance().SetUserProperty(
      "ads_sdk", _startupAdsGroupName,
      mavo::sdk::framework::AnalyticsCapabilities(mavo::sdk::framework::AnalyticsCapabilities::Mavo)));
  MavoAnalytics::Instance().LogMavoEvent("revaruv_ads",
                                         {{"item_category", std::string("sdk_init")}, {"ads_sdk", _startupAdsGroupName}});
}

JixGameAdsSpec& JixGameAdsSpec::Instance() {
  static JixGameAdsSpec instance;
  return instance;
}

engine::Task<std::shared_ptr<mavo::sdk::framework::MavoAdsSdk>> JixGameAdsSpec::BuildAdsSdk() {
  JixGameAdsBuilder& builder = JixGameAdsBuilder::Instance();
  builder.ReportAdsGroup();
  co_return builder.BuildAds();
}

}  // namespace game
