/*
 * Keeps the observers of an ad unit in a locked list and passes each event on to them. The list is
 * copy-on-write: every change builds a new vector and swaps it in, so a forward walks the snapshot
 * it took while other threads, or the observers themselves, go on changing the list.
 * AdsLifecycleOwner and CompositeAdsLifecycleObserver get identical forwarding bodies from one
 * macro, which all end in ForwardToAll; the delegate observer instead picks the thread its
 * callback runs on.
 */
#include "framework/core/ads/AdsLifecycleObserver.h"

#include <algorithm>

#include "framework/core/log/Log.h"
#include "framework/core/runtime/MainThreadExecutor.h"

namespace mavo::sdk::framework {
namespace detail {

bool AdsObserverList::Add(std::shared_ptr<AdsLifecycleObserver> observer) {
  if (!observer) return false;
  std::lock_guard lock(_mutex);
  if (std::find(_list->begin(), _list->end(), observer) != _list->end()) return false;
  // The published vector is never edited in place, because a ForwardToAll on another thread may be
  // iterating over it; the change goes into a copy that then replaces it.
  auto next = std::make_shared<List>(*_list);
  next->push_back(std::move(observer));
  _list = std::move(next);
  return true;
}

bool AdsObserverList::Remove(const std::shared_ptr<AdsLifecycleObserver>& observer) {
  std::lock_guard lock(_mutex);
  auto found = std::find(_list->begin(), _list->end(), observer);
  if (found == _list->end()) return false;
  auto next = std::make_shared<List>(*_list);
  next->erase(next->begin() + (found - _list->begin()));
  _list = std::move(next);
  return true;
}

void AdsObserverList::Clear() {
  std::shared_ptr<const List> old;
  {
    std::lock_guard lock(_mutex);
    // The old list is only swapped out under the lock and released after it. Dropping the last
    // reference may run an observer's destructor, and one that came back to this list would
    // deadlock on the non-recursive mutex.
    old = std::exchange(_list, std::make_shared<const List>());
  }
}

std::shared_ptr<const AdsObserverList::List> AdsObserverList::Snapshot() const {
  std::lock_guard lock(_mutex);
  return _list;
}

void ForwardToAll(const AdsObserverList& observers, const char* what, bool named,
                  const std::function<void(AdsLifecycleObserver&)>& call) {
  // The snapshot also keeps its observers alive through the loop. One removed during the forward
  // still gets this event, and one added during it first hears the next.
  const auto list = observers.Snapshot();
  for (const auto& observer : *list) {
    try {
      call(*observer);
    } catch (...) {
      const std::string line = named ? std::string(what) + " [" + observer->Name() + "] ERROR!" : std::string(what) + " error:";
      Log::E(line, "Ads", std::current_exception());
    }
  }
}

}  // namespace detail

namespace {
using detail::ForwardToAll;
}  // namespace

// The owner's forwarding; display failures log with the displayed text and state refreshes
// with the load text.
#define MAVO_FORWARD(Owner, Callback, what, named)                                                      \
  void Owner::Callback(AdsBundle& bundle) {                                                             \
    ForwardToAll(_observers, what, named, [&bundle](AdsLifecycleObserver& o) { o.Callback(bundle); }); \
  }
// Adding a callback takes a line here besides the overrides in both classes; without it the
// declared override has no definition and the link fails.
#define MAVO_FORWARD_ALL(Owner)                                                \
  MAVO_FORWARD(Owner, OnRequestShow, "onRequestShow", false)                   \
  MAVO_FORWARD(Owner, OnRequestHide, "onRequestHide", false)                   \
  MAVO_FORWARD(Owner, OnRequestLoad, "onRequestLoad", true)                    \
  MAVO_FORWARD(Owner, OnRefreshState, "onRequestLoad", true)                   \
  MAVO_FORWARD(Owner, OnRequestDispose, "onRequestDispose", true)              \
  MAVO_FORWARD(Owner, OnRequestReset, "onRequestReset", true)                  \
  MAVO_FORWARD(Owner, OnAdLoaded, "onAdLoaded", true)                          \
  MAVO_FORWARD(Owner, OnAdLoadFailed, "onAdLoadFailed", true)                  \
  MAVO_FORWARD(Owner, OnAdDisplayFailed, "onAdDisplayed", true)                \
  MAVO_FORWARD(Owner, OnAdDisplayed, "onAdDisplayed", true)                    \
  MAVO_FORWARD(Owner, OnAdClicked, "onAdClicked", true)                        \
  MAVO_FORWARD(Owner, OnAdHidden, "onAdHidden", true)                          \
  MAVO_FORWARD(Owner, OnAmazonRequestCompleted, "onAmazonRequestCompleted", true) \
  MAVO_FORWARD(Owner, OnAdRewarded, "onAdRewarded", true)

MAVO_FORWARD_ALL(AdsLifecycleOwner)
MAVO_FORWARD_ALL(CompositeAdsLifecycleObserver)

#undef MAVO_FORWARD_ALL
#undef MAVO_FORWARD

engine::Task<bool> AdsLifecycleOwner::Dispose() {
  _observers.Clear();
  return engine::FromResult(true);
}

void AdsLifecycleOwner::AddObserver(std::shared_ptr<AdsLifecycleObserver> observer) {
  _observers.Add(std::move(observer));
}

void AdsLifecycleOwner::RemoveObserver(const std::shared_ptr<AdsLifecycleObserver>& observer) {
  _observers.Remove(observer);
}

std::string AdsLifecycleOwner::ObserverNames() const {
  std::string text = "[";
  bool first = true;
  for (const auto& observer : *_observers.Snapshot()) {
    text += (first ? "" : ", ") + observer->Name();
    first = false;
  }
  return text + "]";
}

void AdsLifecycleObserverDelegate::Call(const AdsCallback& callback, const AdsBundle& bundle) const {
  // Calling an empty std::function throws std::bad_function_call, so callbacks left unset are
  // skipped here.
  if (!callback) return;
  if (!_runOnMainThread) {
    callback(bundle);
    return;
  }
  MainThreadExecutor::RunOnMainThread(callback, bundle);
}

}  // namespace mavo::sdk::framework
