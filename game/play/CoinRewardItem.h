/*
 * Adapts the shared reward flight to coins: Pieces hands the base the images in `coins`,
 * SpawnCoinReward is the static way in through the pool, and ShowCoinReward starts a flight on an
 * item already at hand.
 */
#pragma once
// The pooled coin flight ("CoinRewardItem" of the common pool).
#include "game/play/RewardFlyItem.h"

namespace game {

class CoinRewardItem : public engine::Behaviour<CoinRewardItem, RewardFlyItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  std::vector<engine::Ref<engine::Image>> coins;

  static RewardArrivals SpawnCoinReward(int num, engine::Vector3 start, engine::Vector3 end, float scale,
                                        engine::GameObject* parent = nullptr);
  RewardArrivals ShowCoinReward(int num, engine::Vector3 start, engine::Vector3 end) { return Show(num, start, end); }

 protected:
  std::vector<engine::Ref<engine::Image>>& Pieces() override { return coins; }
};

}  // namespace game
