#pragma once
// The shared state behind Subject, BehaviorSubject and ReactiveProperty: the
// subscriber list, the terminal state and, when replaying, the current value.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/reactive/Observable.h"

namespace engine::detail {

template <typename T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
 public:
  using Equals = std::function<bool(const T&, const T&)>;

  SubjectCore() = default;
  // Replays `initial` and every later value to new subscribers; with `equals`,
  // a value equal to the current one is neither stored nor delivered.
  SubjectCore(T initial, Equals equals) : _value(std::move(initial)), _equals(std::move(equals)) {}

  // Observables hold the core weakly: a stream outliving its subject never emits.
  Observable<T> AsObservable() {
    return Observable<T>([weak = this->weak_from_this()](Observer<T> observer) -> Subscription {
      if (auto core = weak.lock()) return core->Subscribe(std::move(observer));
      return {};
    });
  }

  Subscription Subscribe(Observer<T> observer) {
    std::shared_ptr<Entry> entry;
    std::optional<T> replay;
    std::exception_ptr error;
    uint64_t id = 0;
    {
      std::lock_guard lock(_mutex);
      if (!_stopped) {
        id = _nextId++;
        entry = std::make_shared<Entry>(std::move(observer));
        _entries.emplace_back(id, entry);
        replay = _value;
      } else {
        error = _error;
      }
    }
    if (!entry) {
      // A stream that has ended tells late subscribers so at once.
      if (error) {
        DeliverError(observer, error);
      } else if (observer.onCompleted) {
        observer.onCompleted();
      }
      return {};
    }
    Subscription subscription([weak = this->weak_from_this(), id] {
      if (auto core = weak.lock()) core->Unsubscribe(id);
    });
    // A subscriber that throws here is not left subscribed: the handle unwinds.
    if (replay && entry->active && entry->observer.onNext) entry->observer.onNext(*replay);
    return subscription;
  }

  // False when the value was not delivered (ended, or equal to the current one).
  bool Next(const T& value) {
    std::vector<std::shared_ptr<Entry>> targets;
    {
      std::lock_guard lock(_mutex);
      if (_stopped) return false;
      if (_value) {
        if (_equals && _equals(*_value, value)) return false;
        _value = value;
      }
      targets.reserve(_entries.size());
      for (auto& [id, entry] : _entries) targets.push_back(entry);
    }
    for (auto& entry : targets) {
      if (entry->active && entry->observer.onNext) entry->observer.onNext(value);
    }
    return true;
  }

  // Ends the stream (an empty error completes it) and releases every subscriber.
  void Terminate(std::exception_ptr error) {
    std::vector<std::pair<uint64_t, std::shared_ptr<Entry>>> entries;
    {
      std::lock_guard lock(_mutex);
      if (_stopped) return;
      _stopped = true;
      _error = error;
      entries.swap(_entries);
    }
    for (auto& [id, entry] : entries) {
      if (!entry->active.exchange(false)) continue;
      if (error) {
        DeliverError(entry->observer, error);
      } else if (entry->observer.onCompleted) {
        entry->observer.onCompleted();
      }
    }
  }

  T Value() const {
    std::lock_guard lock(_mutex);
    return *_value;
  }

  bool IsStopped() const {
    std::lock_guard lock(_mutex);
    return _stopped;
  }

  std::size_t ObserverCount() const {
    std::lock_guard lock(_mutex);
    return _entries.size();
  }

 private:
  struct Entry {
    explicit Entry(Observer<T> o) : observer(std::move(o)) {}
    Observer<T> observer;
    std::atomic<bool> active{true};
  };

  void Unsubscribe(uint64_t id) {
    std::shared_ptr<Entry> removed;  // its callbacks may own subscriptions; released outside the lock
    {
      std::lock_guard lock(_mutex);
      for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->first == id) {
          it->second->active = false;
          removed = std::move(it->second);
          _entries.erase(it);
          break;
        }
      }
    }
  }

  mutable std::mutex _mutex;
  std::vector<std::pair<uint64_t, std::shared_ptr<Entry>>> _entries;
  uint64_t _nextId = 1;
  bool _stopped = false;
  std::exception_ptr _error;
  std::optional<T> _value;  // set only for replaying cores
  Equals _equals;
};

// What Subject, BehaviorSubject and ReactiveProperty share: the core and the
// reading side. A moved-from handle ignores every call.
template <typename T>
class SubjectHandle {
 public:
  SubjectHandle(SubjectHandle&&) noexcept = default;
  SubjectHandle& operator=(SubjectHandle&&) noexcept = default;
  SubjectHandle(const SubjectHandle&) = delete;
  SubjectHandle& operator=(const SubjectHandle&) = delete;

  Observable<T> AsObservable() const { return _core ? _core->AsObservable() : Observable<T>(); }
  Subscription Subscribe(Observer<T> observer) const { return AsObservable().Subscribe(std::move(observer)); }
  Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError = {},
                         std::function<void()> onCompleted = {}) const {
    return AsObservable().Subscribe(std::move(onNext), std::move(onError), std::move(onCompleted));
  }

  bool IsStopped() const { return !_core || _core->IsStopped(); }
  std::size_t ObserverCount() const { return _core ? _core->ObserverCount() : 0; }

 protected:
  explicit SubjectHandle(std::shared_ptr<SubjectCore<T>> core) : _core(std::move(core)) {}
  ~SubjectHandle() = default;

  // A local reference keeps the core alive when a subscriber destroys the owner mid-delivery.
  bool Push(const T& value) {
    auto core = _core;
    return core && core->Next(value);
  }
  void End(std::exception_ptr error) {
    if (auto core = _core) core->Terminate(std::move(error));
  }
  static std::exception_ptr OrGeneric(std::exception_ptr error) {
    return error ? error : std::make_exception_ptr(std::runtime_error("stream error"));
  }

  std::shared_ptr<SubjectCore<T>> _core;
};

}  // namespace engine::detail
