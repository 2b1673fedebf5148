#pragma once
// The placeholder engine: platform "Fake", no units of its own (every request answers
// `FakeAds`), started at once; its "TrackEvent" only logs what it was given.
#include "framework/core/ads/MavoAdsSdk.h"

namespace mavo::sdk::framework {

class FakeMavoAdsSdk final : public MavoAdsSdk {
 public:
  std::string AdPlatform() const override;
  engine::Task<bool> InitSdk(std::optional<MavoUser> user) override { return engine::FromResult(true); }
  std::optional<std::string> GetConfig(const std::string& key) const override { return "0"; }
  // "TrackEvent" with an `AdsEventBundle`, or an `ObjectMap` naming the event under "eventName"
  // or "eventKey"; every call completes with none.
  engine::Task<std::any> Invoke(std::string method, std::any argument) override;
};

}  // namespace mavo::sdk::framework
