/*
 * Keeps property values in a mutex-guarded ordered map and answers the storage interface from it.
 * A method that touches the map finishes its work under the lock before it returns, so the task it
 * hands back carries a result that is already fixed. Single reads and writes pass that result
 * through a helper that can put its delivery off to a posted main-thread step, while the other
 * operations return completed tasks. Queries by usage and loads of full records answer empty
 * whatever is stored.
 */
#pragma once
// The property store kept in memory, for tests that need a store without a database.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Task.h"
#include "framework/core/storage/IPropertyStorage.h"

namespace mavo::sdk::framework::testing {

// The property store in memory. With `answerLater` reads and writes are answered in a later
// main-thread step, as a database's are, so work that awaits them can be overtaken meanwhile.
class MemoryPropertyStorage final : public storage::IPropertyStorage {
 public:
  using Key = storage::PropertyKey;
  std::atomic<bool> answerLater{false};

  // Reads at once, without a task, so a test can look at the map while answers are still pending.
  // An absent key gives nullopt; a stored empty string is a value.
  std::optional<std::string> Value(const Key& key) const {
    std::lock_guard lock(_mutex);
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    return found->second;
  }

  engine::Task<bool> SetProperty(Key key, std::string value) override {
    {
      // The inner scope releases the lock before the answer is built, so the mutex is not held
      // while work is posted to the main thread.
      std::lock_guard lock(_mutex);
      _values[key] = std::move(value);
    }
    return Answer(true);
  }
  engine::Task<std::optional<std::string>> GetProperty(Key key) override { return Answer(Value(key)); }
  engine::Task<std::string> GetOrCreateProperty(Key key, std::function<std::string()> ifAbsent) override {
    std::lock_guard lock(_mutex);
    auto [at, made] = _values.try_emplace(key, std::string());
    // The factory runs with the non-recursive mutex held, so it must not call back into this
    // storage. It runs only when try_emplace made a new entry.
    if (made) at->second = ifAbsent();
    return engine::FromResult(at->second);
  }
  engine::Task<storage::PropertyBundle> GetProperties(std::vector<Key> keys) override {
    std::lock_guard lock(_mutex);
    storage::PropertyBundle bundle;
    // Keys without a stored value are left out, so the bundle can be smaller than the request.
    for (const Key& key : keys)
      if (auto found = _values.find(key); found != _values.end()) bundle.SetString(key, found->second);
    return engine::FromResult(std::move(bundle));
  }
  engine::Task<bool> SetProperties(storage::PropertyBundle bundle) override {
    std::lock_guard lock(_mutex);
    for (const auto& [key, value] : bundle.Values()) _values[key] = value;
    return engine::FromResult(true);
  }
  engine::Task<storage::PropertyBundle> GetPropertiesByTag(std::string tag) override {
    std::lock_guard lock(_mutex);
    storage::PropertyBundle bundle;
    for (const auto& [key, value] : _values)
      if (key.Tag() == tag) bundle.SetString(key, value);
    return engine::FromResult(std::move(bundle));
  }
  engine::Task<storage::PropertyBundle> GetPropertiesByUsage(storage::PropertyUsage) override {
    return engine::FromResult(storage::PropertyBundle());
  }
  engine::Task<bool> RemoveProperty(Key key) override {
    std::lock_guard lock(_mutex);
    return engine::FromResult(_values.erase(key) > 0);
  }
  engine::Task<std::vector<Key>> RemoveAllWithTag(std::string tag) override {
    std::lock_guard lock(_mutex);
    std::vector<Key> removed;
    for (auto it = _values.begin(); it != _values.end();) {
      // Assigning to an existing entry keeps the key object first inserted, so the tag compared is
      // that key's.
      if (it->first.Tag() == tag) {
        // The key is copied out first, because erase destroys the entry; erase then gives the next
        // valid iterator.
        removed.push_back(it->first);
        it = _values.erase(it);
      } else {
        ++it;
      }
    }
    return engine::FromResult(std::move(removed));
  }
  engine::Task<storage::PropertyBundle> LoadAllProperties() override {
    std::lock_guard lock(_mutex);
    return engine::FromResult(storage::PropertyBundle(storage::PropertyBundle::Map(_values)));
  }
  engine::Task<std::vector<storage::PropertyStorageRecord>> LoadAllPropertyRecords() override {
    return engine::FromResult(std::vector<storage::PropertyStorageRecord>());
  }
  engine::Task<void> ClearProperties() override {
    std::lock_guard lock(_mutex);
    _values.clear();
    return engine::CompletedTask();
  }

 private:
  template <class T>
  engine::Task<T> Answer(T value) {
    // The map was already read or changed by now, and only delivery waits. A delayed read that
    // found "a" still answers "a" when a write stores "b" before the posted step runs.
    if (!answerLater) return engine::FromResult(std::move(value));
    engine::TaskCompletionSource<T> answer;
    engine::Engine::Current().PostToMain([answer, value = std::move(value)]() mutable { answer.TrySetResult(std::move(value)); });
    return answer.GetTask();
  }

  mutable std::mutex _mutex;
  std::map<Key, std::string> _values;
};

}  // namespace mavo::sdk::framework::testing
