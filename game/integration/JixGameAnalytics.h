#pragma once
// The game's analytics delegate. Its attribution and experiment transmitters come with the
// analytics issues; until then it adds no transmitter to the framework's hub.
#include "framework/core/analytics/IAnalyticsDelegate.h"

namespace game {

class JixGameAnalytics final : public mavo::sdk::framework::IAnalyticsDelegate {
 public:
  static JixGameAnalytics& Instance();
};

}  // namespace game
