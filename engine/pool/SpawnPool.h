#pragma once
// Named object pools. A pool is a component whose object is the pool root: it
// keeps item templates by name, hands out inactive copies (creating one only when
// none is free), and takes them back hidden under the root, at once or after a
// delay. Pools are found by name through SpawnPool::Find.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TimerOwner.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

class SpawnPool : public Behaviour<SpawnPool> {
 public:
  std::string poolName;

  static SpawnPool* Find(const std::string& name);
  static std::vector<SpawnPool*> All();

  void OnEnable() override;

  // Registers `original` (kept as it is; copies are made from it) under `itemName`, with `preload` copies made now.
  bool AddTemplate(const std::string& itemName, GameObject* original, int preload = 0);
  bool HasItem(const std::string& itemName) const;

  // A free copy of the item, active, under `parent` (the pool root when null); null for an unknown item.
  GameObject* Spawn(const std::string& itemName, GameObject* parent = nullptr);
  // The same, placed at a world position with the given z rotation.
  GameObject* Spawn(const std::string& itemName, Vector3 position, float rotationZ, GameObject* parent = nullptr);
  // Hides the copy and puts it under `parent` (the pool root when null). False when it is not a spawned copy.
  bool Despawn(GameObject* instance, GameObject* parent = nullptr);
  // The same after `seconds` of game time; a copy taken back sooner is not touched again.
  void Despawn(GameObject* instance, float seconds, GameObject* parent = nullptr);
  // Takes back every spawned copy of every item.
  void DespawnAll();

  bool IsSpawned(const GameObject* instance) const;
  bool IsInPool(const GameObject* instance) const;
  int SpawnedCount(const std::string& itemName) const;
  int AvailableCount(const std::string& itemName) const;
  // Copies ever made of the item (a warm pool stops growing).
  int CreatedCount(const std::string& itemName) const;

 private:
  struct Item {
    Ref<GameObject> original;
    std::vector<Ref<GameObject>> free;
    std::vector<Ref<GameObject>> spawned;
    int created = 0;
  };
  GameObject* MakeCopy(const std::string& itemName, Item& item);
  Item* ItemOf(const GameObject* instance, std::string* name = nullptr);
  const Item* ItemOf(const GameObject* instance) const;
  static void Prune(std::vector<Ref<GameObject>>& list);

  std::map<std::string, Item> _items;
  // Bumped at every spawn of a copy, so a timed return scheduled for an earlier use leaves a re-spawned copy alone.
  std::map<const GameObject*, uint64_t> _spawnSerial;
  uint64_t _nextSerial = 1;
  TimerOwner _timers;  // the timed despawns, which go with the pool
};

}  // namespace engine
