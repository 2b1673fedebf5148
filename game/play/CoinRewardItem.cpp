/*
 * Lists the coin images and the inherited timing fields for the component schema, and turns a coin
 * request into the base's shared Spawn call under the coin pool key.
 */
#include "game/play/CoinRewardItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/play/UIPool.h"

namespace game {

void CoinRewardItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("coins", &CoinRewardItem::coins);
  DescribeTimes(schema);
}
SPOTDIFF_COMPONENT(CoinRewardItem, "CoinRewardItem");

RewardArrivals CoinRewardItem::SpawnCoinReward(int num, engine::Vector3 start, engine::Vector3 end, float scale,
                                               engine::GameObject* parent) {
  return Spawn(UIPool::PoolItem_CoinReward, num, start, end, scale, parent);
}

}  // namespace game
