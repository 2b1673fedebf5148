#pragma once
// A bounded map that drops its least recently used entry, shared between threads under a
// reader-writer lock. The property store keeps its values in one.
//
// Lookups take the read side; changes, and moving a hit to the front, the write side. `OnRemove`
// hears of every entry that leaves (eviction, Remove, Clear), after the lock is released, so it
// may use the cache again. A replaced value is not reported.
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

template <class K, class V, class Hash = std::hash<K>>
class LruCache {
 public:
  using RemoveCallback = std::function<void(const K& key, const V& value)>;

  // A capacity of 0 or less is std::invalid_argument "Capacity must be greater than 0".
  explicit LruCache(int capacity, RemoveCallback onRemove = {}) : _capacity(capacity), _onRemove(std::move(onRemove)) {
    if (capacity <= 0) throw std::invalid_argument("Capacity must be greater than 0");
  }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // A hit becomes the most recently used entry.
  bool TryGet(const K& key, V& value) {
    {
      std::shared_lock read(_lock);
      if (_map.find(key) == _map.end()) return false;
    }
    std::unique_lock write(_lock);
    auto found = _map.find(key);
    if (found == _map.end()) return false;  // removed between the two locks
    _entries.splice(_entries.begin(), _entries, found->second);
    value = found->second->second;
    return true;
  }

  void Set(const K& key, V value) {
    std::vector<Entry> removed;
    {
      std::unique_lock write(_lock);
      SetLocked(key, std::move(value), removed);
    }
    Report(removed);
  }

  // The cached value, or the provider's, stored. The provider runs under the write lock after a
  // second look, so two callers that miss together store one value.
  template <class Provider>
  V GetOrAdd(const K& key, Provider&& provider) {
    {
      std::shared_lock read(_lock);
      if (auto found = _map.find(key); found != _map.end()) return found->second->second;
    }
    std::vector<Entry> removed;
    V value;
    {
      std::unique_lock write(_lock);
      if (auto found = _map.find(key); found != _map.end()) return found->second->second;
      value = std::forward<Provider>(provider)(key);
      SetLocked(key, value, removed);
    }
    Report(removed);
    return value;
  }

  // The cached value, or the loader's result, stored. The loader runs without a lock, so it may
  // take long; the cache must outlive the load.
  engine::Task<V> GetOrLoad(K key, std::function<engine::Task<V>(const K&)> loader) {
    {
      std::shared_lock read(_lock);
      if (auto found = _map.find(key); found != _map.end()) co_return found->second->second;
    }
    V value = co_await loader(key);
    Set(key, value);
    co_return value;
  }

  template <class Map>
  void AddAll(const Map& entries) {
    std::vector<Entry> removed;
    {
      std::unique_lock write(_lock);
      for (const auto& [key, value] : entries) SetLocked(key, value, removed);
    }
    Report(removed);
  }

  bool Remove(const K& key) {
    std::vector<Entry> removed;
    {
      std::unique_lock write(_lock);
      auto found = _map.find(key);
      if (found == _map.end()) return false;
      removed.push_back(std::move(*found->second));
      _entries.erase(found->second);
      _map.erase(found);
    }
    Report(removed);
    return true;
  }

  // Reports every entry, most recent first, then empties the cache.
  void Clear() {
    std::list<Entry> removed;
    {
      std::unique_lock write(_lock);
      removed.swap(_entries);
      _map.clear();
    }
    if (_onRemove)
      for (const auto& [key, value] : removed) _onRemove(key, value);
  }

  int Count() const {
    std::shared_lock read(_lock);
    return static_cast<int>(_map.size());
  }
  // Most recent first.
  std::vector<K> Keys() const {
    std::shared_lock read(_lock);
    std::vector<K> keys;
    keys.reserve(_entries.size());
    for (const auto& entry : _entries) keys.push_back(entry.first);
    return keys;
  }
  std::unordered_map<K, V, Hash> Snapshot() const {
    std::shared_lock read(_lock);
    std::unordered_map<K, V, Hash> copy;
    for (const auto& [key, value] : _entries) copy.emplace(key, value);
    return copy;
  }

 private:
  using Entry = std::pair<K, V>;

  void SetLocked(const K& key, V value, std::vector<Entry>& removed) {
    if (auto found = _map.find(key); found != _map.end()) {
      found->second->second = std::move(value);
      _entries.splice(_entries.begin(), _entries, found->second);
      return;
    }
    if (static_cast<int>(_map.size()) >= _capacity) {
      auto last = std::prev(_entries.end());
      _map.erase(last->first);
      removed.push_back(std::move(*last));
      _entries.erase(last);
    }
    _entries.emplace_front(key, std::move(value));
    _map.emplace(key, _entries.begin());
  }

  void Report(const std::vector<Entry>& removed) {
    if (_onRemove)
      for (const auto& [key, value] : removed) _onRemove(key, value);
  }

  const int _capacity;
  const RemoveCallback _onRemove;
  mutable std::shared_mutex _lock;
  std::list<Entry> _entries;  // most recently used first
  std::unordered_map<K, typename std::list<Entry>::iterator, Hash> _map;
};

}  // namespace mavo::sdk::framework
