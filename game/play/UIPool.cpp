/*
 * Fills two spawn pools, one for the parts of a running level and one for short effects and reward
 * items, and hands most of these out through static calls. Awake builds both pools from layout
 * templates and has to run before anything can be spawned. Each static call looks up the singleton
 * and quietly does nothing, or returns null, when the instance or its pool is gone. Callers get a
 * component rather than the pooled object, so a return may first have to find that object.
 */
#include "game/play/UIPool.h"

#include "engine/core/Log.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/play/DiffFlyItem.h"
#include "game/play/PictureDiff.h"
#include "game/play/PictureMiss.h"

namespace game {

void UIPool::Awake() {
  engine::GameObject* own = GetGameObject();
  engine::RectTransform::Of(own);
  engine::GameObject* templates = engine::GameObject::Create("Templates", own);
  // Switched off before the first layout is loaded into it, so the originals stay hidden and only
  // their copies are seen.
  templates->SetActive(false);
  _templates = templates;

  auto* level = own->AddComponent<engine::SpawnPool>();
  level->poolName = LevelPool;
  levelPool = level;
  auto* common = own->AddComponent<engine::SpawnPool>();
  common->poolName = CommonPool;
  commonPool = common;

  // Enough copies made ahead for a level of up to ten differences.
  AddItem(level, PoolItem_PictureDiff, 10);
  AddItem(level, PoolItem_PictureDiffFrame, 10);
  AddItem(level, PoolItem_PictureMiss, 3);
  AddItem(level, PoolItem_DiffFlyItem, 2);
  AddItem(common, PoolItem_Explosion02, 2);
  AddItem(common, PoolItem_Explosion04, 2);
  AddItem(common, PoolItem_CoinReward, 10);
  AddItem(common, PoolItem_DebrisReward, 5);
}

// Loads one layout as the original that the pool copies from. A missing layout is logged and
// skipped, so the items added after it still get their templates.
void UIPool::AddItem(engine::SpawnPool* pool, const std::string& itemName, int preload) {
  engine::GameObject* original = engine::LayoutLoader::Instantiate("Pool/" + itemName, _templates.Get());
  if (!original) {
    engine::Log::Error("UIPool: no template for '" + itemName + "'");
    return;
  }
  original->SetName(itemName);
  pool->AddTemplate(itemName, original, preload);
}

// Climbs from `part` through its parents until the pool knows an object as spawned, because the
// component may sit on a child of the item. Null comes back for a null part, a missing pool or a
// part outside a spawned item.
engine::GameObject* UIPool::LevelItemOf(engine::GameObject* part) const {
  engine::SpawnPool* pool = levelPool.Get();
  for (engine::GameObject* object = part; object && pool; object = object->Parent())
    if (pool->IsSpawned(object)) return object;
  return nullptr;
}

PictureDiff* UIPool::SpawnPictureDiffItem(engine::GameObject* parent) {
  UIPool* self = Instance();
  if (!self || !self->levelPool) return nullptr;
  engine::GameObject* item = self->levelPool->Spawn(PoolItem_PictureDiff, parent);
  return item ? item->GetComponentInChildren<PictureDiff>(true) : nullptr;
}

void UIPool::DeSpawnPictureDiffItem(PictureDiff* diff) {
  UIPool* self = Instance();
  if (!self || !diff) return;
  if (engine::GameObject* item = self->LevelItemOf(diff->GetGameObject())) self->levelPool->Despawn(item, nullptr);
}

engine::Image* UIPool::SpawnPictureDiffFrameItem(engine::GameObject* parent) {
  UIPool* self = Instance();
  if (!self || !self->levelPool) return nullptr;
  engine::GameObject* item = self->levelPool->Spawn(PoolItem_PictureDiffFrame, parent);
  return item ? item->GetComponent<engine::Image>() : nullptr;
}

// Needs no climb: the spawn took the image from the item object itself, so the frame's own object
// is what the pool knows.
void UIPool::DeSpawnPictureDiffFrameItem(engine::RectTransform* frame) {
  UIPool* self = Instance();
  if (!self || !frame || !self->levelPool) return;
  self->levelPool->Despawn(frame->GetGameObject(), nullptr);
}

PictureMiss* UIPool::SpawnPictureMissItem(engine::GameObject* parent) {
  UIPool* self = Instance();
  if (!self || !self->levelPool) return nullptr;
  engine::GameObject* item = self->levelPool->Spawn(PoolItem_PictureMiss, parent);
  return item ? item->GetComponentInChildren<PictureMiss>(true) : nullptr;
}

// Takes back the level items at once, so pointers from earlier level spawns must not be used
// afterwards; effects in the common pool play on.
void UIPool::DespawnLevelPool() {
  UIPool* self = Instance();
  if (self && self->levelPool) self->levelPool->DespawnAll();
}

DiffFlyItem* UIPool::SpawnDiffFlyItem(engine::Vector3 position) {
  UIPool* self = Instance();
  if (!self || !self->levelPool) return nullptr;
  engine::GameObject* item = self->levelPool->Spawn(PoolItem_DiffFlyItem, position, 0);
  return item ? item->GetComponentInChildren<DiffFlyItem>(true) : nullptr;
}

void UIPool::DeSpawnDiffFlyItem(DiffFlyItem* item, float delay) {
  UIPool* self = Instance();
  if (!self || !item || !self->levelPool) return;
  if (engine::GameObject* object = self->LevelItemOf(item->GetGameObject()))
    self->levelPool->Despawn(object, delay, object->Parent());
}

// Books the return together with the spawn, so callers keep no handle; the delay has to cover the
// whole effect.
void UIPool::SpawnFx(const std::string& itemName, engine::Vector3 position, float despawnDelay) {
  UIPool* self = Instance();
  if (!self || !self->commonPool) return;
  engine::GameObject* item = self->commonPool->Spawn(itemName, position, 0);
  if (item) self->commonPool->Despawn(item, despawnDelay, nullptr);
}

void UIPool::SpawnFxExplosion02(engine::Vector3 position, float despawnDelay) {
  SpawnFx(PoolItem_Explosion02, position, despawnDelay);
}

void UIPool::SpawnFxExplosion04(engine::Vector3 position, float despawnDelay) {
  SpawnFx(PoolItem_Explosion04, position, despawnDelay);
}

}  // namespace game
