/*
 * Keeps two lists of copies per item name, free and spawned, and moves copies between them: Spawn
 * takes from the free list or makes a copy from the template, and Despawn puts it back. Both lists
 * hold Refs, so a copy destroyed elsewhere becomes an empty entry, which is pruned or skipped when
 * met. AddTemplate must come before the first Spawn of a name. Every spawn also stamps the copy
 * with a fresh serial, which the delayed Despawn compares when its timer fires.
 */
#include "engine/pool/SpawnPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Moves without keeping the world placement: a pooled copy keeps the local layout of its template.
void Reparent(GameObject* object, GameObject* parent) {
  // Skips SetParent when the parent is already right, the usual case for a copy reused under the
  // pool root.
  if (object->Parent() != parent) object->SetParent(parent);
}

}  // namespace

// The first match wins when two pools share a name, and a pool that is inactive or disabled is not
// found.
SpawnPool* SpawnPool::Find(const std::string& name) {
  for (SpawnPool* pool : All())
    if (pool->poolName == name) return pool;
  return nullptr;
}

std::vector<SpawnPool*> SpawnPool::All() {
  std::vector<SpawnPool*> pools;
  for (SpawnPool* pool : SceneManager::Current().FindObjectsOfType<SpawnPool>(true))
    if (pool->IsActiveAndEnabled()) pools.push_back(pool);
  return pools;
}

void SpawnPool::OnEnable() {
  // The object's name is only a default: a poolName set before enabling is kept.
  if (poolName.empty()) poolName = Name();
}


bool SpawnPool::AddTemplate(const std::string& itemName, GameObject* original, int preload) {
  if (itemName.empty() || !original) {
    Log::Error("SpawnPool " + poolName + ": an item needs a name and a template");
    return false;
  }
  // Registering a name again swaps the template but keeps the item's lists and count, so older
  // copies are still handed out.
  Item& item = _items[itemName];
  item.original = Ref<GameObject>(original);
  for (int i = 0; i < preload; ++i) {
    GameObject* copy = MakeCopy(itemName, item);
    if (!copy) return false;
    item.free.emplace_back(copy);
  }
  return true;
}

bool SpawnPool::HasItem(const std::string& itemName) const { return _items.count(itemName) > 0; }

GameObject* SpawnPool::MakeCopy(const std::string& itemName, Item& item) {
  GameObject* original = item.original.Get();
  if (!original) {
    Log::Error("SpawnPool " + poolName + ": the template of '" + itemName + "' is gone");
    return nullptr;
  }
  GameObject* copy = Instantiate(original, GetGameObject());
  if (!copy) return nullptr;
  copy->SetName(itemName);
  // Copies start hidden; Spawn activates them once they are under their final parent.
  copy->SetActive(false);
  ++item.created;
  return copy;
}

void SpawnPool::Prune(std::vector<Ref<GameObject>>& list) {
  std::erase_if(list, [](const Ref<GameObject>& ref) { return !ref; });
}

GameObject* SpawnPool::Spawn(const std::string& itemName, GameObject* parent) {
  auto it = _items.find(itemName);
  if (it == _items.end()) {
    Log::Error("SpawnPool " + poolName + ": no item named '" + itemName + "'");
    return nullptr;
  }
  Item& item = it->second;
  // Dropping empty entries first guarantees that the back of the list below is a live object.
  Prune(item.free);
  GameObject* copy = nullptr;
  if (!item.free.empty()) {
    // The copy returned last is reused first, and taking it from the back shifts no other entries.
    copy = item.free.back().Get();
    item.free.pop_back();
  } else {
    copy = MakeCopy(itemName, item);
    if (!copy) return nullptr;
  }
  // Parent, list entry and serial are all set before activation, so code that runs on activation
  // already sees a spawned copy in its place.
  Reparent(copy, parent ? parent : GetGameObject());
  item.spawned.emplace_back(copy);
  _spawnSerial[copy] = _nextSerial++;
  copy->SetActive(true);
  return copy;
}

GameObject* SpawnPool::Spawn(const std::string& itemName, Vector3 position, float rotationZ, GameObject* parent) {
  // Placement follows parenting: the position is a world one, and Reparent keeps only the local
  // layout.
  GameObject* copy = Spawn(itemName, parent);
  if (!copy) return nullptr;
  if (auto* rect = copy->GetComponent<RectTransform>()) {
    rect->SetPosition(position);
    rect->localEulerZ = rotationZ;
  }
  return copy;
}

// Linear search through the spawned lists of all items. Callers rule out a null instance first,
// since it would match the empty Ref of a destroyed copy.
SpawnPool::Item* SpawnPool::ItemOf(const GameObject* instance, std::string* name) {
  for (auto& [itemName, item] : _items) {
    for (const auto& ref : item.spawned) {
      if (ref.Get() == instance) {
        if (name) *name = itemName;
        return &item;
      }
    }
  }
  return nullptr;
}

const SpawnPool::Item* SpawnPool::ItemOf(const GameObject* instance) const {
  return const_cast<SpawnPool*>(this)->ItemOf(instance);
}

bool SpawnPool::Despawn(GameObject* instance, GameObject* parent) {
  if (!instance) return false;
  Item* item = ItemOf(instance);
  if (!item) {
    Log::Warning("SpawnPool " + poolName + ": '" + instance->Name() + "' is not a spawned copy of this pool");
    return false;
  }
  // Leaves the spawned list before being deactivated, so a nested Despawn of the same copy finds
  // nothing and returns false. Empty entries go in the same pass.
  std::erase_if(item->spawned, [instance](const Ref<GameObject>& ref) { return ref.Get() == instance || !ref; });
  instance->SetActive(false);
  Reparent(instance, parent ? parent : GetGameObject());
  item->free.emplace_back(instance);
  return true;
}

void SpawnPool::Despawn(GameObject* instance, float seconds, GameObject* parent) {
  if (seconds <= 0) {
    Despawn(instance, parent);
    return;
  }
  if (!IsSpawned(instance)) return;
  Ref<GameObject> target(instance);
  Ref<GameObject> to(parent);
  // An empty Ref cannot tell "no parent given" from "parent destroyed since", so the difference is
  // recorded here.
  bool hadParent = parent != nullptr;
  // For example, a copy spawned with serial 5 is despawned early and spawned again with serial 8:
  // the old timer compares 8 with 5 and does nothing.
  uint64_t serial = _spawnSerial[instance];
  // Only the copy spawned then: one despawned and spawned again in the meantime stays.
  _timers.After(seconds, [this, target, to, hadParent, serial] {
    GameObject* object = target.Get();
    if (!object || !IsSpawned(object) || _spawnSerial[object] != serial) return;
    if (hadParent && !to) return;  // the destination went away; leave the copy where it is
    Despawn(object, to.Get());
  });
}

void SpawnPool::DespawnAll() {
  for (auto& [name, item] : _items) {
    // Iterates over a copy of the list because Despawn erases from item.spawned.
    auto spawned = item.spawned;
    for (auto& ref : spawned)
      if (GameObject* object = ref.Get()) Despawn(object);
    Prune(item.spawned);
  }
}

bool SpawnPool::IsSpawned(const GameObject* instance) const { return instance && ItemOf(instance) != nullptr; }

bool SpawnPool::IsInPool(const GameObject* instance) const {
  if (!instance) return false;
  for (const auto& [name, item] : _items)
    for (const auto& ref : item.free)
      if (ref.Get() == instance) return true;
  return false;
}

int SpawnPool::SpawnedCount(const std::string& itemName) const {
  auto it = _items.find(itemName);
  if (it == _items.end()) return 0;
  // Counts only live Refs, as a destroyed copy stays listed until the next prune.
  return static_cast<int>(std::count_if(it->second.spawned.begin(), it->second.spawned.end(),
                                        [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

int SpawnPool::AvailableCount(const std::string& itemName) const {
  auto it = _items.find(itemName);
  if (it == _items.end()) return 0;
  return static_cast<int>(std::count_if(it->second.free.begin(), it->second.free.end(),
                                        [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

int SpawnPool::CreatedCount(const std::string& itemName) const {
  auto it = _items.find(itemName);
  // Never goes down: with 3 copies made and one destroyed, this still returns 3 while the spawned
  // and available counts add up to 2.
  return it == _items.end() ? 0 : it->second.created;
}

}  // namespace engine
