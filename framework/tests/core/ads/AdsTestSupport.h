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
#include "framework/tests/core/storage/MemoryPropertyStorage.h"

namespace mavo::sdk::framework::testing {

class RecordingObserver final : public AdsLifecycleObserver {
 public:
  // The bundle is kept without its unit (`ads` holds it weakly): a unit owns its observers, so a
  // recorder holding the unit would keep both alive.
  struct Call {
    std::string callback;
    AdsBundle bundle;
    // False as well when no engine is current at the time of the callback.
    bool onMainThread = false;
    // Expires with the unit, so lock it and check the result before use.
    std::weak_ptr<AdsDelegate> ads;
  };

  explicit RecordingObserver(std::string name = "Recorder") : _name(std::move(name)) {}

  // Returns a copy made under the lock, so `Callbacks`, `Count` and `Last` walk it without holding
  // the mutex. Each takes its own copy, and two queries in a row can differ if a callback lands
  // between them.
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
  // Overwrites `last` on each match until the newest one remains; empty when the callback was not
  // recorded.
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
    // Takes the unit out of the copy and keeps it weakly; the caller's bundle still holds its own.
    std::weak_ptr<AdsDelegate> ads = std::exchange(kept.Ads, nullptr);
    std::lock_guard lock(_mutex);
    _calls.push_back({callback, std::move(kept), live && live->IsMainThread(), std::move(ads)});
  }

  std::string _name;
  mutable std::mutex _mutex;
  std::vector<Call> _calls;
};

class AdsTest : public FrameworkTest {
 protected:
  static constexpr int64_t kStart = 1767225600000;  // 2026-01-01 00:00 UTC

  AdsTest() {
    engine.GetClock().SetFixedUnixMs(kStart);
    FreshStore();
    Online(true);
  }
  // The mock is static state; clearing it keeps this test's store from reaching the next test.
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
  // Declared last and so destroyed first: its destructor waits for the engine's thread while
  // `service` is still registered.
  ScriptedAdsSdk sdk;
};

}  // namespace mavo::sdk::framework::testing
