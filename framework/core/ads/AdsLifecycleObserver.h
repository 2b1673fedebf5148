#pragma once
// Receivers of ad unit events. Every callback gets the event's bundle and does nothing by
// default; a unit calls its observers on the thread the event arrived on (an engine's SDK
// thread as often as the main thread), so an observer that touches the UI or the game's state
// is built to run on the main thread.
//
//   auto observer = std::make_shared<AdsLifecycleObserverDelegate>(
//       AdsLifecycleObserverDelegate::Callbacks{.name = "LevelGate", .onAdHidden = [](const AdsBundle&) { ... }},
//       /*runOnMainThread=*/true);
//   unit->AddObserver(observer);
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/ads/records/AdTypes.h"

namespace mavo::sdk::framework {

class AdsLifecycleObserver {
 public:
  virtual ~AdsLifecycleObserver() = default;

  virtual std::string Name() const { return "AdsLifecycleObserver"; }
  virtual void OnRequestShow(AdsBundle& bundle) {}
  virtual void OnRequestHide(AdsBundle& bundle) {}
  virtual void OnRequestLoad(AdsBundle& bundle) {}
  virtual void OnRefreshState(AdsBundle& bundle) {}
  virtual void OnRequestDispose(AdsBundle& bundle) {}
  virtual void OnRequestReset(AdsBundle& bundle) {}
  virtual void OnAdLoaded(AdsBundle& bundle) {}
  virtual void OnAdLoadFailed(AdsBundle& bundle) {}
  virtual void OnAdDisplayFailed(AdsBundle& bundle) {}
  virtual void OnAdDisplayed(AdsBundle& bundle) {}
  virtual void OnAdClicked(AdsBundle& bundle) {}
  virtual void OnAdHidden(AdsBundle& bundle) {}
  virtual void OnAmazonRequestCompleted(AdsBundle& bundle) {}
  virtual void OnAdRewarded(AdsBundle& bundle) {}
};

namespace detail {
// Observers in insertion order, read without holding a lock while they are called: an observer
// may add or remove observers from inside a callback, on any thread.
class AdsObserverList {
 public:
  using List = std::vector<std::shared_ptr<AdsLifecycleObserver>>;
  // False when it is there already.
  bool Add(std::shared_ptr<AdsLifecycleObserver> observer);
  bool Remove(const std::shared_ptr<AdsLifecycleObserver>& observer);
  void Clear();
  std::shared_ptr<const List> Snapshot() const;

 private:
  mutable std::mutex _mutex;
  std::shared_ptr<const List> _list = std::make_shared<const List>();
};

// Calls `call` on every observer; one that throws is logged ("<what> [<name>] ERROR!", or for
// the show and hide requests "<what> error:") and the others still run.
void ForwardToAll(const AdsObserverList& observers, const char* what, bool named,
                  const std::function<void(AdsLifecycleObserver&)>& call);
}  // namespace detail

// An observer that owns observers and forwards every callback to each of them.
class AdsLifecycleOwner : public AdsLifecycleObserver {
 public:
  std::string Name() const override { return "AdsLifecycleOwner{" + ObserverNames() + "}"; }
  void OnRequestShow(AdsBundle& bundle) override;
  void OnRequestHide(AdsBundle& bundle) override;
  void OnRequestLoad(AdsBundle& bundle) override;
  void OnRefreshState(AdsBundle& bundle) override;
  void OnRequestDispose(AdsBundle& bundle) override;
  void OnRequestReset(AdsBundle& bundle) override;
  void OnAdLoaded(AdsBundle& bundle) override;
  void OnAdLoadFailed(AdsBundle& bundle) override;
  void OnAdDisplayFailed(AdsBundle& bundle) override;
  void OnAdDisplayed(AdsBundle& bundle) override;
  void OnAdClicked(AdsBundle& bundle) override;
  void OnAdHidden(AdsBundle& bundle) override;
  void OnAmazonRequestCompleted(AdsBundle& bundle) override;
  void OnAdRewarded(AdsBundle& bundle) override;

  // Lets every observer go.
  virtual engine::Task<bool> Dispose();

  // Each observer once; any thread.
  void AddObserver(std::shared_ptr<AdsLifecycleObserver> observer);
  void RemoveObserver(const std::shared_ptr<AdsLifecycleObserver>& observer);
  // The first observer of type T, or none.
  template <class T>
  std::shared_ptr<T> GetLifecycleObserver() const {
    for (const auto& observer : *_observers.Snapshot())
      if (auto typed = std::dynamic_pointer_cast<T>(observer)) return typed;
    return nullptr;
  }
  // "[a, b]"
  std::string ObserverNames() const;

 private:
  detail::AdsObserverList _observers;
};

// A function of an event's bundle.
using AdsCallback = std::function<void(const AdsBundle&)>;

// An observer made of optional callbacks. With `runOnMainThread` each call is posted to the
// main thread's next step (with a copy of the bundle) instead of running where the event came.
class AdsLifecycleObserverDelegate final : public AdsLifecycleObserver {
 public:
  struct Callbacks {
    std::string name = "AdsLifecycleObserverDelegate";
    AdsCallback onRequestShow;
    AdsCallback onRequestHide;
    AdsCallback onRequestLoad;
    AdsCallback onRequestDispose;
    AdsCallback onAdLoaded;
    AdsCallback onAdLoadFailed;
    AdsCallback onAdDisplayFailed;
    AdsCallback onAdDisplayed;
    AdsCallback onAdClicked;
    AdsCallback onAdHidden;
    AdsCallback onAdRewarded;
    AdsCallback onAmazonRequestCompleted;
  };

  explicit AdsLifecycleObserverDelegate(Callbacks callbacks, bool runOnMainThread = false)
      : _callbacks(std::move(callbacks)), _runOnMainThread(runOnMainThread) {}

  std::string Name() const override { return _callbacks.name; }
  void OnRequestShow(AdsBundle& bundle) override { Call(_callbacks.onRequestShow, bundle); }
  void OnRequestHide(AdsBundle& bundle) override { Call(_callbacks.onRequestHide, bundle); }
  void OnRequestLoad(AdsBundle& bundle) override { Call(_callbacks.onRequestLoad, bundle); }
  void OnRequestDispose(AdsBundle& bundle) override { Call(_callbacks.onRequestDispose, bundle); }
  void OnAdLoaded(AdsBundle& bundle) override { Call(_callbacks.onAdLoaded, bundle); }
  void OnAdLoadFailed(AdsBundle& bundle) override { Call(_callbacks.onAdLoadFailed, bundle); }
  void OnAdDisplayFailed(AdsBundle& bundle) override { Call(_callbacks.onAdDisplayFailed, bundle); }
  void OnAdDisplayed(AdsBundle& bundle) override { Call(_callbacks.onAdDisplayed, bundle); }
  void OnAdClicked(AdsBundle& bundle) override { Call(_callbacks.onAdClicked, bundle); }
  void OnAdHidden(AdsBundle& bundle) override { Call(_callbacks.onAdHidden, bundle); }
  void OnAdRewarded(AdsBundle& bundle) override { Call(_callbacks.onAdRewarded, bundle); }
  void OnAmazonRequestCompleted(AdsBundle& bundle) override { Call(_callbacks.onAmazonRequestCompleted, bundle); }

 private:
  void Call(const AdsCallback& callback, const AdsBundle& bundle) const;

  Callbacks _callbacks;
  bool _runOnMainThread;
};

// Forwards every callback to a list of observers.
class CompositeAdsLifecycleObserver final : public AdsLifecycleObserver {
 public:
  std::string Name() const override { return "CompositeAdsLifecycleObserver"; }
  void OnRequestShow(AdsBundle& bundle) override;
  void OnRequestHide(AdsBundle& bundle) override;
  void OnRequestLoad(AdsBundle& bundle) override;
  void OnRefreshState(AdsBundle& bundle) override;
  void OnRequestDispose(AdsBundle& bundle) override;
  void OnRequestReset(AdsBundle& bundle) override;
  void OnAdLoaded(AdsBundle& bundle) override;
  void OnAdLoadFailed(AdsBundle& bundle) override;
  void OnAdDisplayFailed(AdsBundle& bundle) override;
  void OnAdDisplayed(AdsBundle& bundle) override;
  void OnAdClicked(AdsBundle& bundle) override;
  void OnAdHidden(AdsBundle& bundle) override;
  void OnAmazonRequestCompleted(AdsBundle& bundle) override;
  void OnAdRewarded(AdsBundle& bundle) override;

  void AddObserver(std::shared_ptr<AdsLifecycleObserver> observer) { _observers.Add(std::move(observer)); }
  void RemoveObserver(const std::shared_ptr<AdsLifecycleObserver>& observer) { _observers.Remove(observer); }
  void Clear() { _observers.Clear(); }

 private:
  detail::AdsObserverList _observers;
};

}  // namespace mavo::sdk::framework
