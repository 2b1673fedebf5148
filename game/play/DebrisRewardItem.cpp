/*
 * Exposes the fragment images and the inherited times to the component schema, and routes a
 * fragment request to the base's Spawn under the fragment pool key, leaving the flight to the
 * base.
 */
#include "game/play/DebrisRewardItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/play/UIPool.h"

namespace game {

void DebrisRewardItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("items", &DebrisRewardItem::items);
  DescribeTimes(schema);
}
SPOTDIFF_COMPONENT(DebrisRewardItem, "DebrisRewardItem");

RewardArrivals DebrisRewardItem::SpawnReward(int num, engine::Vector3 start, engine::Vector3 end, float scale,
                                               engine::GameObject* parent) {
  return Spawn(UIPool::PoolItem_DebrisReward, num, start, end, scale, parent);
}

}  // namespace game
