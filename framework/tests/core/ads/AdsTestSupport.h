#pragma once
// What the ads tests share: an observer that records every callback with its bundle and thread,
// the property store kept in memory, and a fixture with the scripted engine, a registered ads
// service, the device online and frames that move the wall clock with the frame clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/net/NetworkUtils.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/FullPropertyCache.h"
#include "framework/core/storage/IPropertyStorage.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/core/ads/ScriptedAdsSdk.h"

namespace mavo::sdk::framework::testing {

class RecordingObserver final : public AdsLifecycleObserver {
 public:
  // The bundle is kept without its unit (`ads` holds it weakly): a unit owns its observers, so a
  // recorder holding the unit would keep both alive.
  struct Call {
    std::string callback;
    AdsBundle bundle;
    bool onMainThread = false;
    std::weak_ptr<AdsDelegate> ads;
  };

  explicit RecordingObserver(std::string name = "Recorder") : _name(std::move(name)) {}

  std::vector<Call> Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
  }
  std::vector<std::string> Callbacks() const {
    std::vector<std::string> names;
    for (const Call& call : Calls()) names.push_back(call.callback);
    return names;
  }
  int Count(std::string_view callback) const {
    int count = 0;
    for (const Call& call : Calls()) count += call.callback == callback;
    return count;
  }
  std::optional<Call> Last(std::string_view callback) const {
    std::optional<Call> last;
    for (const Call& call : Calls())
      if (call.callback == callback) last = call;
    return last;
  }
  void Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
  }

  std::string Name() const override { return _name; }
  void OnRequestShow(AdsBundle& b) override { Record("OnRequestShow", b); }
  void OnRequestHide(AdsBundle& b) override { Record("OnRequestHide", b); }
  void OnRequestLoad(AdsBundle& b) override { Record("OnRequestLoad", b); }
  void OnRefreshState(AdsBundle& b) override { Record("OnRefreshState", b); }
  void OnRequestDispose(AdsBundle& b) override { Record("OnRequestDispose", b); }
  void OnRequestReset(AdsBundle& b) override { Record("OnRequestReset", b); }
  void OnAdLoaded(AdsBundle& b) override { Record("OnAdLoaded", b); }
  void OnAdLoadFailed(AdsBundle& b) override { Record("OnAdLoadFailed", b); }
  void OnAdDisplayFailed(AdsBundle& b) override { Record("OnAdDisplayFailed", b); }
  void OnAdDisplayed(AdsBundle& b) override { Record("OnAdDisplayed", b); }
  void OnAdClicked(AdsBundle& b) override { Record("OnAdClicked", b); }
  void OnAdHidden(AdsBundle& b) override { Record("OnAdHidden", b); }
  void OnAmazonRequestCompleted(AdsBundle& b) override { Record("OnAmazonRequestCompleted", b); }
  void OnAdRewarded(AdsBundle& b) override { Record("OnAdRewarded", b); }

 private:
  void Record(const char* callback, const AdsBundle& bundle) {
    engine::Engine* live = engine::Engine::TryCurrent();
    AdsBundle kept = bundle;
    std::weak_ptr<AdsDelegate> ads = std::exchange(kept.Ads, nullptr);
    std::lock_guard lock(_mutex);
    _calls.push_back({callback, std::move(kept), live && live->IsMainThread(), std::move(ads)});
  }

  std::string _name;
  mutable std::mutex _mutex;
  std::vector<Call> _calls;
};

// The property store in memory. With `answerLater` reads and writes are answered in a later
// main-thread step, as a database's are, so work that awaits them can be overtaken meanwhile.
class MemoryPropertyStorage final : public storage::IPropertyStorage {
 public:
  using Key = storage::PropertyKey;
  std::atomic<bool> answerLater{false};

  std::optional<std::string> Value(const Key& key) const {
    std::lock_guard lock(_mutex);
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    return found->second;
  }

  engine::Task<bool> SetProperty(Key key, std::string value) override {
    {
      std::lock_guard lock(_mutex);
      _values[key] = std::move(value);
    }
    return Answer(true);
  }
  engine::Task<std::optional<std::string>> GetProperty(Key key) override { return Answer(Value(key)); }
  engine::Task<std::string> GetOrCreateProperty(Key key, std::function<std::string()> ifAbsent) override {
    std::lock_guard lock(_mutex);
    auto [at, made] = _values.try_emplace(key, std::string());
    if (made) at->second = ifAbsent();
    return engine::FromResult(at->second);
  }
  engine::Task<storage::PropertyBundle> GetProperties(std::vector<Key> keys) override {
    std::lock_guard lock(_mutex);
    storage::PropertyBundle bundle;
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
      if (it->first.Tag() == tag) {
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
    if (!answerLater) return engine::FromResult(std::move(value));
    engine::TaskCompletionSource<T> answer;
    engine::Engine::Current().PostToMain([answer, value = std::move(value)]() mutable { answer.TrySetResult(std::move(value)); });
    return answer.GetTask();
  }

  mutable std::mutex _mutex;
  std::map<Key, std::string> _values;
};

class AdsTest : public FrameworkTest {
 protected:
  static constexpr int64_t kStart = 1767225600000;  // 2026-01-01 00:00 UTC

  AdsTest() {
    engine.GetClock().SetFixedUnixMs(kStart);
    FreshStore();
    Online(true);
  }
  ~AdsTest() override { storage::AppProperty::SetMock(nullptr); }

  // An empty property store (and cache) in memory.
  void FreshStore() {
    properties = std::make_shared<MemoryPropertyStorage>();
    storage::AppProperty::SetMock(
        std::make_shared<storage::AppProperty>(properties, std::make_shared<storage::FullPropertyCache>()));
  }
  void Online(bool online) {
    NetworkUtils::UpdateMockConnectivityStatus({online ? NetworkConnection::Wifi : NetworkConnection::None}, true);
    engine.FlushMainQueue();
  }
  // Frames for `seconds` of frame time; the wall clock moves with them and what the engine's
  // thread delivers lands in the next frame.
  void Run(double seconds, float dt = 0.05f) {
    const double end = engine.Time().unscaledTime + seconds - 1e-6;
    while (engine.Time().unscaledTime < end) {
      sdk.FlushSdkThread();
      engine.GetClock().Advance(std::chrono::milliseconds(static_cast<int64_t>(dt * 1000 + 0.5)));
      engine.Step(dt);
    }
    sdk.FlushSdkThread();
  }
  // Until `done` holds, at most `seconds` of frames; whether it came to hold.
  template <class Done>
  bool RunUntil(Done done, double seconds, float dt = 0.05f) {
    for (double waited = 0; waited < seconds && !done(); waited += dt) Run(dt, dt);
    return done();
  }
  // The task's result after at most `seconds` of frames (a failed one rethrows).
  template <class T>
  T Await(engine::Task<T> task, double seconds = 5) {
    RunUntil([&task] { return task.IsCompleted(); }, seconds);
    return task.Result();
  }
  double Now() const { return engine.Time().unscaledTime; }

  std::shared_ptr<MemoryPropertyStorage> properties;
  TestAdsService service;
  ScriptedAdsSdk sdk;
};

}  // namespace mavo::sdk::framework::testing
