#pragma once
// One event of an engine callback: a list of subscribers, each called with the typed relay event.
// Events arrive on the plug-in's threads while the mediation units subscribe and unsubscribe on
// theirs, so the list is guarded and every raise walks the list as it stood when the raise began:
// a subscriber may unsubscribe (itself or another) inside its call without harm. A subscriber that
// throws does not keep the later ones from their call; once all ran, the first error is raised
// again for whoever delivered the event to log.
//
//   engine::Subscription loaded = callback.OnAdLoaded.Subscribe([](const auto& event) { ... });
//
// The subscription lasts while its handle lives (disposing or dropping it unsubscribes). Capture
// the subscriber's owner weakly: the list lives as long as the engine, which the service keeps.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/reactive/Subscription.h"

namespace mavo::varozu::ads::plexaads {

template <class E>
class PlexaAdsEvent {
 public:
  using Handler = std::function<void(const std::shared_ptr<const E>& relayEvent)>;

  PlexaAdsEvent() = default;
  PlexaAdsEvent(const PlexaAdsEvent&) = delete;
  PlexaAdsEvent& operator=(const PlexaAdsEvent&) = delete;

  // An empty handler adds nothing.
  [[nodiscard]] engine::Subscription Subscribe(Handler handler) {
    if (!handler) return {};
    auto entry = std::make_shared<const Handler>(std::move(handler));
    {
      std::lock_guard lock(_list->mutex);
      auto next = std::make_shared<Entries>(*_list->entries);
      next->push_back(entry);
      _list->entries = std::move(next);
    }
    return engine::Subscription([weak = std::weak_ptr<List>(_list), raw = entry.get()] {
      auto list = weak.lock();
      if (!list) return;
      std::shared_ptr<const Entries> before;  // the removed handler is released outside the lock
      std::lock_guard lock(list->mutex);
      auto next = std::make_shared<Entries>();
      next->reserve(list->entries->size());
      for (const auto& item : *list->entries)
        if (item.get() != raw) next->push_back(item);
      before = std::exchange(list->entries, std::move(next));
    });
  }

  bool HasSubscribers() const { return !Snapshot()->empty(); }

  void Raise(const std::shared_ptr<const E>& relayEvent) const {
    const auto entries = Snapshot();
    std::exception_ptr first;
    for (const auto& handler : *entries) {
      try {
        (*handler)(relayEvent);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
  }

 private:
  using Entries = std::vector<std::shared_ptr<const Handler>>;
  struct List {
    std::mutex mutex;
    std::shared_ptr<const Entries> entries = std::make_shared<const Entries>();  // replaced, never changed
  };

  std::shared_ptr<const Entries> Snapshot() const {
    std::lock_guard lock(_list->mutex);
    return _list->entries;
  }

  std::shared_ptr<List> _list = std::make_shared<List>();
};

}  // namespace mavo::varozu::ads::plexaads
