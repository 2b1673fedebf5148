#pragma once
// The two object pools of the game scene: the level pool (markers, frames, misses and fly items
// of the running level) and the common pool (short-lived effects and reward fly items). Its own
// object is the pool root that returned items go under. The item templates are layouts
// "Pool/<item name>".
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class SpawnPool;
}  // namespace engine

namespace game {

class PictureDiff;
class PictureMiss;
class DiffFlyItem;

class UIPool : public engine::MonoSingleton<UIPool> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::CreateOnNewObject, true, "", false};
  }

  static inline const std::string LevelPool = "level";
  static inline const std::string PoolItem_PictureDiff = "PictureDiff";
  static inline const std::string PoolItem_PictureDiffFrame = "DiffFrame";
  static inline const std::string PoolItem_PictureMiss = "PictureMiss";
  static inline const std::string PoolItem_DiffFlyItem = "DiffFlyItem";
  static inline const std::string CommonPool = "common";
  static inline const std::string PoolItem_Explosion02 = "fx_particles_explosion02";
  static inline const std::string PoolItem_Explosion03 = "fx_particles_explosion03";
  static inline const std::string PoolItem_Explosion04 = "fx_particles_explosion04";
  static inline const std::string PoolItem_MainExplosion = "main_explosion";
  // Taken and returned directly through commonPool by the reward fly items.
  static inline const std::string PoolItem_CoinReward = "CoinRewardItem";
  static inline const std::string PoolItem_DebrisReward = "DebrisRewardItem";

  engine::Ref<engine::SpawnPool> commonPool;
  engine::Ref<engine::SpawnPool> levelPool;

  void Awake() override;

  static PictureDiff* SpawnPictureDiffItem(engine::GameObject* parent);
  static void DeSpawnPictureDiffItem(PictureDiff* diff);
  static engine::Image* SpawnPictureDiffFrameItem(engine::GameObject* parent);
  static void DeSpawnPictureDiffFrameItem(engine::RectTransform* frame);
  static PictureMiss* SpawnPictureMissItem(engine::GameObject* parent);
  static void DespawnLevelPool();
  static DiffFlyItem* SpawnDiffFlyItem(engine::Vector3 position);
  static void DeSpawnDiffFlyItem(DiffFlyItem* item, float delay);
  static void SpawnFxExplosion02(engine::Vector3 position, float despawnDelay);
  static void SpawnFxExplosion04(engine::Vector3 position, float despawnDelay);

 private:
  // The item object of the level pool that `part` belongs to.
  engine::GameObject* LevelItemOf(engine::GameObject* part) const;
  void AddItem(engine::SpawnPool* pool, const std::string& itemName, int preload);
  static void SpawnFx(const std::string& itemName, engine::Vector3 position, float despawnDelay);

  engine::Ref<engine::GameObject> _templates;
};

}  // namespace game
