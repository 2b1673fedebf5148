#pragma once
// The ad engine of this launch (its ads group, "MAX" or "QX"), fixed once when the bridge service
// starts and handed to the framework's ads manager through the game's ads description. The
// group's remote switch and its debug override come with the engine choice; until then every
// launch uses "MAX".
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/ads/IAdsSpecDelegate.h"

namespace mavo::sdk::framework {
class MavoAdsSdk;
}

namespace game {

class JixGameAdsBuilder {
 public:
  static constexpr const char* Tag = "JixGameAdsBuilder";

  // Touches the instance, so the group is fixed before the framework asks for it.
  static void PrepareForSdkStartup();
  static JixGameAdsBuilder& Instance();

  const std::string& AdsGroupName() const { return _startupAdsGroupName; }
  // The group the next launch will use, read afresh from the stored keys.
  static std::string NextLaunchAdsGroupName();
  // This launch's group + " 下次: " + the next launch's.
  std::string CurrentAndNextAdsGroupInfo() const;
  // Flips the next launch's group between "MAX" and "QX" by a stored override; answers the new group.
  static std::string DebugChangeGroupName();
  // Forgets the override and the cached groups: the next launch falls back to "MAX".
  static void DebugResetGroupName();
  std::shared_ptr<mavo::sdk::framework::MavoAdsSdk> BuildAds() const;
  // The group as the maker's user property "ads_sdk" and the event "revaruv_ads".
  void ReportAdsGroup() const;

 private:
  JixGameAdsBuilder();
  std::string _startupAdsGroupName;
};

class JixGameAdsSpec final : public mavo::sdk::framework::IAdsSpecDelegate {
 public:
  static JixGameAdsSpec& Instance();
  engine::Task<std::shared_ptr<mavo::sdk::framework::MavoAdsSdk>> BuildAdsSdk() override;
};

}  // namespace game
