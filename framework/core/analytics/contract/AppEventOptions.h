#pragma once
// The options of one event: its channels and a parameter convertor per channel. A convertor
// answering none leaves that channel's parameters as they are.
#include <functional>
#include <optional>
#include <string>

#include "framework/core/analytics/contract/AnalyticsCapabilities.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

using EventParamsConvertor = std::function<std::optional<ObjectMap>(const std::optional<ObjectMap>&)>;
using EventNameConvertor = std::function<std::string(const std::string&)>;

struct AppEventOptions {
  std::optional<AnalyticsCapabilities> Capabilities;
  EventParamsConvertor FirebaseParamsConvertor;
  EventParamsConvertor FacebookParamsConvertor;
  EventParamsConvertor MavoParamsConvertor;
  EventParamsConvertor AdjustParamsConvertor;
  EventParamsConvertor AppsflyerParamsConvertor;
  EventParamsConvertor ThinkingDataParamsConvertor;

  AppEventOptions CopyWith(std::optional<AnalyticsCapabilities> capabilities) const {
    AppEventOptions copy = *this;
    if (capabilities) copy.Capabilities = capabilities;
    return copy;
  }
};

}  // namespace mavo::sdk::framework
