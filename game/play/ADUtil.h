#pragma once
// The one entry for rewarded ads: a hint, a continue, a skip, a chest multiplier, a daily task.
// It opens the waiting screen ADLoadingView, which runs at most one of the two actions.
#include <functional>

#include "game/play/ERadsCategory.h"

namespace game {

class ADUtil {
 public:
  // With the ads layer down: the cancel action, a load of both formats and the "ad_load_failed" tip.
  static void ShowADLoadingView(ERadsCategory category, std::function<void()> rewardAction,
                                std::function<void()> cancelAction);
};

}  // namespace game
