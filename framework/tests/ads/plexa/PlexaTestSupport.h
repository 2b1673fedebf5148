#pragma once
// What the Plexa engine's configuration tests share: a remote-configuration service whose snapshots
// and values the test sets, a property store in memory that can refuse writes, and a core whose app
// description carries a chosen ads profile.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/reactive/BehaviorSubject.h"
#include "framework/core/appspec/AppSpec.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/remoteconfig/IRemoteConfig.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/FullPropertyCache.h"
#include "framework/core/storage/IPropertyStorage.h"

namespace mavo::sdk::framework::ads::plexa::testing {

// Only the fetch status carries information. The value getters return empty results, because code
// under test is expected to read values from the configuration object itself.
class Snapshot final : public IRemoteConfigGetter {
 public:
  explicit Snapshot(RemoteConfigLastFetchStatus status) : _status(status) {}
  // Reports active for every status, so a Failure snapshot differs from a Success one by
  // LastFetchStatus alone.
  bool IsActive() const override { return true; }
  std::optional<int64_t> LastFetchTime() const override { return std::nullopt; }
  RemoteConfigLastFetchStatus LastFetchStatus() const override { return _status; }
  std::optional<RemoteConfigFetchFailureReason> LastFetchFailureReason() const override { return std::nullopt; }
  std::optional<int64_t> ThrottledEndTime() const override { return std::nullopt; }
  bool GetBool(std::string_view) const override { return false; }
  std::string GetString(std::string_view) const override { return {}; }
  double GetDouble(std::string_view) const override { return 0; }
  int64_t GetLong(std::string_view) const override { return 0; }

 private:
  RemoteConfigLastFetchStatus _status;
};

// Starts with the inactive Failure snapshot of a process before its first activation.
class FakeRemoteConfig final : public IRemoteConfig {
 public:
  // Only texts are backed by the map; the other types hand back the caller's default.
  std::optional<bool> GetBool(std::string_view, std::optional<bool> d) const override { return d; }
  std::string GetString(std::string_view name, std::string_view d) const override {
    // Counted before the lookup, so a read of an absent name counts too.
    ++reads[std::string(name)];
    auto it = values.find(std::string(name));
    // A name set to an empty text returns that text; the default is for names not in the map.
    return it == values.end() ? std::string(d) : it->second;
  }
  std::optional<double> GetDouble(std::string_view, std::optional<double> d) const override { return d; }
  std::optional<int64_t> GetLong(std::string_view, std::optional<int64_t> d) const override { return d; }
  engine::Observable<Getter> ObserveConfigGetter() const override { return snapshots.AsObservable(); }

  // Makes a new snapshot on each call, so subscribers are notified even when the status is the
  // same as before.
  void Activate(RemoteConfigLastFetchStatus status) { snapshots.OnNext(std::make_shared<Snapshot>(status)); }

  // Changing a value notifies nobody; that takes a call to Activate.
  std::map<std::string, std::string> values;
  // Mutable because GetString is const in the interface but still has to record the read.
  mutable std::map<std::string, int> reads;
  // Replays the latest snapshot on subscription, so a provider created after Activate still sees
  // its status.
  engine::BehaviorSubject<Getter> snapshots{std::make_shared<Snapshot>(RemoteConfigLastFetchStatus::Failure)};
};

// Single properties are really stored, removed and cleared. The calls that work on several at
// once, by list, tag or usage, return empty results or plain success and leave the map alone.
class MemoryStorage final : public storage::IPropertyStorage {
 public:
  using PropertyKey = storage::PropertyKey;
  using PropertyBundle = storage::PropertyBundle;
  engine::Task<bool> SetProperty(PropertyKey key, std::string value) override {
    // Counted before the refusal, so `writes` is the number of attempts and not of stored values.
    ++writes;
    // A refusal is a completed task with the result false, not a failed task, and the old value
    // stays.
    if (refuseWrites) return engine::FromResult(false);
    values[key.Key()] = std::move(value);
    return engine::FromResult(true);
  }
  engine::Task<std::optional<std::string>> GetProperty(PropertyKey key) override {
    auto found = values.find(key.Key());
    return engine::FromResult(found == values.end() ? std::optional<std::string>() : found->second);
  }
  // Calls ifAbsent only when the key was new. It neither counts as a write nor heeds refuseWrites.
  engine::Task<std::string> GetOrCreateProperty(PropertyKey key, std::function<std::string()> ifAbsent) override {
    auto [at, made] = values.try_emplace(key.Key(), std::string());
    if (made) at->second = ifAbsent();
    return engine::FromResult(at->second);
  }
  engine::Task<PropertyBundle> GetProperties(std::vector<PropertyKey>) override { return engine::FromResult(PropertyBundle()); }
  // Reports success without storing anything, so a test cannot use it to prepare values.
  engine::Task<bool> SetProperties(PropertyBundle) override { return engine::FromResult(true); }
  engine::Task<PropertyBundle> GetPropertiesByTag(std::string) override { return engine::FromResult(PropertyBundle()); }
  engine::Task<PropertyBundle> GetPropertiesByUsage(storage::PropertyUsage) override {
    return engine::FromResult(PropertyBundle());
  }
  // True only if the key was there to be removed.
  engine::Task<bool> RemoveProperty(PropertyKey key) override { return engine::FromResult(values.erase(key.Key()) > 0); }
  engine::Task<std::vector<PropertyKey>> RemoveAllWithTag(std::string) override {
    return engine::FromResult(std::vector<PropertyKey>());
  }
  engine::Task<PropertyBundle> LoadAllProperties() override { return engine::FromResult(PropertyBundle()); }
  engine::Task<std::vector<storage::PropertyStorageRecord>> LoadAllPropertyRecords() override {
    return engine::FromResult(std::vector<storage::PropertyStorageRecord>());
  }
  // Empties the values only; the write counter and the refusal switch keep their state.
  engine::Task<void> ClearProperties() override {
    values.clear();
    return engine::CompletedTask();
  }
  // Filed by the key's text alone, so two property keys that differ only in their tag would share
  // an entry.
  std::map<std::string, std::string> values;
  int writes = 0;
  bool refuseWrites = false;
};

// The property store over `storage` while it lives (no cache: every read reaches the storage).
class PropertyStoreScope {
 public:
  // `memory` is declared below but is already initialized here, since members are set up before
  // the constructor's body runs.
  PropertyStoreScope() {
    storage::AppProperty::SetMock(std::make_shared<storage::AppProperty>(memory, std::make_shared<storage::FullPropertyCache>()));
  }
  // Sets no mock at all rather than the previous one, so scopes must not be nested.
  ~PropertyStoreScope() { storage::AppProperty::SetMock(nullptr); }
  // Shared with the installed property store, which lets a test change or inspect values while the
  // store is in use.
  std::shared_ptr<MemoryStorage> memory = std::make_shared<MemoryStorage>();
};

// The core with the generated app description, its ads profile replaced.
inline void CoreWithProfile(const AdsProfile& profile) {
  // The main flavor lends every other part of the description, so the result differs from the
  // generated one in the ads profile alone.
  auto main = MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
  auto appSpec = std::make_shared<const AppSpec>(main->AppName(), main->Flavor(), main->AppDetails(), main->Deployment(),
                                                 profile, main->RemoteConfigSpec());
  // A test that uses several profiles in a row calls RevaRuvCore::Reset before each, so that the
  // core is created anew with the new description.
  RevaRuvCore::EnsureCreated(appSpec, nullptr, nullptr);
}

}  // namespace mavo::sdk::framework::ads::plexa::testing
