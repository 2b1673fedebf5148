#include "framework/core/ads/FakeAds.h"

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework {
namespace {
// The shared instance keeps whatever observers callers attached; a reset lets them go.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  (void)FakeAds::Instance()->Dispose();
  FakeAds::Instance()->ClearProperties();
});
}  // namespace

const std::shared_ptr<FakeAds>& FakeAds::Instance() {
  static const std::shared_ptr<FakeAds> instance = std::make_shared<FakeAds>();
  return instance;
}

}  // namespace mavo::sdk::framework
