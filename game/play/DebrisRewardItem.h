/*
 * Gives the shared reward flight its fragment images: Pieces returns `items` by reference, so the
 * base works on the described field itself. SpawnReward goes through the pool, while ShowReward
 * uses this instance.
 */
#pragma once
// The pooled fragment flight ("DebrisRewardItem" of the common pool).
#include "game/play/RewardFlyItem.h"

namespace game {

class DebrisRewardItem : public engine::Behaviour<DebrisRewardItem, RewardFlyItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  std::vector<engine::Ref<engine::Image>> items;

  static RewardArrivals SpawnReward(int num, engine::Vector3 start, engine::Vector3 end, float scale,
                                        engine::GameObject* parent = nullptr);
  RewardArrivals ShowReward(int num, engine::Vector3 start, engine::Vector3 end) { return Show(num, start, end); }

 protected:
  std::vector<engine::Ref<engine::Image>>& Pieces() override { return items; }
};

}  // namespace game
