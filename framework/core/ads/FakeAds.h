#pragma once
// The placeholder unit of a format an engine cannot serve: one shared instance, never loaded,
// whose requests answer as a unit that does nothing. Callers recognise it by `IsPlaceholder`.
#include <memory>

#include "framework/core/ads/AdsDelegate.h"

namespace mavo::sdk::framework {

class FakeAds final : public Ads {
 public:
  static const std::shared_ptr<FakeAds>& Instance();

  std::string Name() const override { return "FakeAds"; }
  bool IsPlaceholder() const override { return true; }
  engine::Task<AdState> GetState() override { return engine::FromResult(AdState::Created); }
  engine::Task<AdState> RefreshState() override { return engine::FromResult(AdState::Unknown); }
  void SetLoaded(bool) override {}
};

}  // namespace mavo::sdk::framework
