#pragma once
// The local source of engine configurations: the factory's builder of each format.
#include "framework/ads/plexa/AdEngineConfigProviders.h"

namespace mavo::sdk::framework::ads::plexa {

class LocalAdEngineConfigProvider final : public ILocalAdEngineConfigProvider {
 public:
  // MRec and values outside the formats are refused at once ("adType", "不支持的广告类型").
  engine::Task<std::string> RequestConfigJson(AdType adType) override;
};

// The refusal of a format the engine has no configuration for.
[[noreturn]] void ThrowUnsupportedAdType(AdType adType);

}  // namespace mavo::sdk::framework::ads::plexa
