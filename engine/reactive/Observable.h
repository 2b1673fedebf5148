#pragma once
// Push streams: an Observable<T> is a recipe for subscribing an Observer<T>;
// each subscription returns a Subscription that ends it. Operators build new
// recipes from old ones; nothing runs until someone subscribes.
//
// Rules every stream here keeps:
// - After an error or a completion no further event reaches that observer, and
//   the operator chain behind it releases its upstream subscriptions.
// - Disposing a subscription is safe at any time, also from inside one of its
//   own callbacks; a disposed observer is not called again (a delivery already
//   running on another thread may still finish).
// - An exception thrown by a callback (observer, selector, predicate) is not
//   caught: it leaves through whoever pushed the value, and the delivery of that
//   value stops there. Subscriptions stay as they were. Timed and main-thread
//   deliveries have no such caller; their failures are logged.
// - An error without an error handler is logged.
// - Timed operators run on the live engine's unscaled frame clock and fire in
//   its Update phase. A value pushed on the main thread is timed from the
//   current frame; one pushed on another thread from the next frame.
// - Chains hold no reference cycles once their subscription is disposed; the
//   subscription handle is the only thing that must be kept.
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/reactive/EngineLink.h"
#include "engine/reactive/Subscription.h"

namespace engine {

// The value of streams that only signal.
struct Unit {
  bool operator==(const Unit&) const = default;
};

// Any handler may be left empty, e.g. Subscribe({.onNext = ..., .onCompleted = ...}).
template <typename T>
struct Observer {
  std::function<void(const T&)> onNext{};
  std::function<void(std::exception_ptr)> onError{};
  std::function<void()> onCompleted{};
};

namespace detail {

// Logs an error that reached an observer without an error handler.
void ReportUnhandledError(std::exception_ptr error);

template <typename T>
void DeliverError(const Observer<T>& observer, std::exception_ptr error) {
  if (observer.onError) {
    observer.onError(std::move(error));
  } else {
    ReportUnhandledError(std::move(error));
  }
}

// The downstream end of one operator subscription: forwards events until the
// first terminal event or disposal, then drops the observer and disposes the
// upstream subscriptions it was given.
template <typename T>
class Sink {
 public:
  explicit Sink(Observer<T> downstream) : _downstream(std::make_shared<Observer<T>>(std::move(downstream))) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  virtual ~Sink() = default;

  void Next(const T& value) {
    std::shared_ptr<Observer<T>> downstream;
    {
      std::lock_guard lock(_sinkMutex);
      downstream = _downstream;
    }
    if (downstream && downstream->onNext) downstream->onNext(value);
  }

  void Error(std::exception_ptr error) {
    if (auto downstream = Stop()) DeliverError(*downstream, std::move(error));
  }

  void Completed() {
    auto downstream = Stop();
    if (downstream && downstream->onCompleted) downstream->onCompleted();
  }

  void Dispose() { Stop(); }

  bool IsStopped() const {
    std::lock_guard lock(_sinkMutex);
    return !_downstream;
  }

  // Kept until the sink stops; disposed at once when it already has.
  void AddUpstream(Subscription subscription) {
    {
      std::lock_guard lock(_sinkMutex);
      if (_downstream) {
        _upstream.push_back(std::move(subscription));
        return;
      }
    }
    subscription.Dispose();
  }

 private:
  // Disposes the upstream and hands back the observer, if this call stopped the
  // sink; the lock is released before anything is disposed or called.
  std::shared_ptr<Observer<T>> Stop() {
    std::shared_ptr<Observer<T>> downstream;
    std::vector<Subscription> upstream;
    {
      std::lock_guard lock(_sinkMutex);
      downstream = std::move(_downstream);
      _downstream.reset();
      upstream.swap(_upstream);
    }
    for (auto& subscription : upstream) subscription.Dispose();
    return downstream;
  }

  mutable std::mutex _sinkMutex;
  std::shared_ptr<Observer<T>> _downstream;
  std::vector<Subscription> _upstream;
};

// Values within a tolerance of the window count as on time, so that frame times
// summed from float steps do not miss a frame.
inline bool WindowElapsed(double since, double now, double window) { return now - since >= window - 1e-6; }

}  // namespace detail

template <typename T>
class Observable {
 public:
  using SubscribeFn = std::function<Subscription(Observer<T>)>;

  // A stream that never emits.
  Observable() = default;
  explicit Observable(SubscribeFn subscribe) : _subscribe(std::make_shared<const SubscribeFn>(std::move(subscribe))) {}

  Subscription Subscribe(Observer<T> observer) const {
    if (!_subscribe || !*_subscribe) return {};
    return (*_subscribe)(std::move(observer));
  }
  Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError = {},
                         std::function<void()> onCompleted = {}) const {
    return Subscribe(Observer<T>{std::move(onNext), std::move(onError), std::move(onCompleted)});
  }

  template <typename F>
  auto Select(F selector) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;
  Observable Where(std::function<bool(const T&)> predicate) const;
  // Drops a value equal to the previous one passed.
  Observable DistinctUntilChanged() const;
  Observable Skip(std::size_t count) const;
  // Completes after `count` values and releases the upstream.
  Observable Take(std::size_t count) const;

  // The first value passes; later values are dropped until `seconds` have
  // passed since the one that passed.
  Observable Throttle(double seconds) const;
  // The first value opens a window of `seconds`; when it has passed, the last
  // value seen in it is emitted.
  Observable ThrottleLast(double seconds) const;
  // Emits the last value once `seconds` have passed without a new one.
  // Completion emits a pending value first.
  Observable Debounce(double seconds) const;
  // Every event, from any thread, is delivered in order through the main queue
  // (so also a value pushed on the main thread waits for the next queue phase).
  Observable ObserveOnMainThread() const;

 private:
  template <typename Sink>
  Observable Timed(double seconds) const;

  std::shared_ptr<const SubscribeFn> _subscribe;
};

// ---- operators -------------------------------------------------------------

template <typename T>
template <typename F>
auto Observable<T>::Select(F selector) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  return Observable<U>([source = *this, selector = std::move(selector)](Observer<U> downstream) {
    auto onNext = std::move(downstream.onNext);
    return source.Subscribe(Observer<T>{[selector, onNext](const T& value) mutable {
                                          if (onNext) onNext(selector(value));
                                        },
                                        std::move(downstream.onError), std::move(downstream.onCompleted)});
  });
}

template <typename T>
Observable<T> Observable<T>::Where(std::function<bool(const T&)> predicate) const {
  return Observable([source = *this, predicate = std::move(predicate)](Observer<T> downstream) {
    auto onNext = std::move(downstream.onNext);
    return source.Subscribe(Observer<T>{[predicate, onNext](const T& value) {
                                          if (onNext && predicate(value)) onNext(value);
                                        },
                                        std::move(downstream.onError), std::move(downstream.onCompleted)});
  });
}

template <typename T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
  return Observable([source = *this](Observer<T> downstream) {
    struct Last {
      std::mutex mutex;
      std::optional<T> value;
    };
    auto last = std::make_shared<Last>();
    auto onNext = std::move(downstream.onNext);
    return source.Subscribe(Observer<T>{[last, onNext](const T& value) {
                                          {
                                            std::lock_guard lock(last->mutex);
                                            if (last->value && *last->value == value) return;
                                            last->value = value;
                                          }
                                          if (onNext) onNext(value);
                                        },
                                        std::move(downstream.onError), std::move(downstream.onCompleted)});
  });
}

template <typename T>
Observable<T> Observable<T>::Skip(std::size_t count) const {
  return Observable([source = *this, count](Observer<T> downstream) {
    auto skipped = std::make_shared<std::atomic<std::size_t>>(0);
    auto onNext = std::move(downstream.onNext);
    return source.Subscribe(Observer<T>{[skipped, count, onNext](const T& value) {
                                          if (skipped->load() < count && skipped->fetch_add(1) < count) return;
                                          if (onNext) onNext(value);
                                        },
                                        std::move(downstream.onError), std::move(downstream.onCompleted)});
  });
}

template <typename T>
Observable<T> Observable<T>::Take(std::size_t count) const {
  return Observable([source = *this, count](Observer<T> downstream) -> Subscription {
    if (count == 0) {
      if (downstream.onCompleted) downstream.onCompleted();
      return {};
    }
    auto sink = std::make_shared<detail::Sink<T>>(std::move(downstream));
    auto remaining = std::make_shared<std::atomic<std::size_t>>(count);
    sink->AddUpstream(source.Subscribe(Observer<T>{
        [sink, remaining](const T& value) {
          std::size_t before = remaining->load();
          do {
            if (before == 0) return;
          } while (!remaining->compare_exchange_weak(before, before - 1));
          sink->Next(value);
          if (before == 1) sink->Completed();
        },
        [sink](std::exception_ptr error) { sink->Error(std::move(error)); }, [sink] { sink->Completed(); }}));
    return Subscription([sink] { sink->Dispose(); });
  });
}

template <typename T>
Observable<T> Observable<T>::ObserveOnMainThread() const {
  return Observable([source = *this](Observer<T> downstream) {
    // Terminal events travel through the queue too, so they arrive after the values before them.
    auto sink = std::make_shared<detail::Sink<T>>(std::move(downstream));
    sink->AddUpstream(source.Subscribe(Observer<T>{
        [sink](const T& value) { detail::EngineLink::PostToMain([sink, value] { sink->Next(value); }); },
        [sink](std::exception_ptr error) {
          detail::EngineLink::PostToMain([sink, error] { sink->Error(error); });
        },
        [sink] { detail::EngineLink::PostToMain([sink] { sink->Completed(); }); }}));
    return Subscription([sink] { sink->Dispose(); });
  });
}

namespace detail {

// Base of the frame-timed operators: the upstream feeds OnValue/OnCompleted on
// any thread, the engine feeds Tick on the main thread.
template <typename T>
class TimedSink : public Sink<T> {
 public:
  TimedSink(Observer<T> downstream, double window) : Sink<T>(std::move(downstream)), _window(window) {}

 protected:
  // The time a value pushed now is counted from, or nothing when the next tick must stamp it.
  static std::optional<double> StampNow() {
    if (EngineLink::OnMainThread()) return EngineLink::UnscaledNow();
    return std::nullopt;
  }

  const double _window;
  std::mutex _mutex;
};

template <typename T>
class DebounceSink : public TimedSink<T> {
 public:
  using TimedSink<T>::TimedSink;

  void OnValue(const T& value) {
    std::lock_guard lock(this->_mutex);
    _pending = value;
    _since = this->StampNow();
  }

  void Tick(double now) {
    std::optional<T> due;
    {
      std::lock_guard lock(this->_mutex);
      if (!_pending) return;
      if (!_since) {
        _since = now;
        return;
      }
      if (!WindowElapsed(*_since, now, this->_window)) return;
      due = std::move(_pending);
      _pending.reset();
    }
    this->Next(*due);
  }

  void OnCompleted() {
    std::optional<T> pending;
    {
      std::lock_guard lock(this->_mutex);
      pending = std::move(_pending);
      _pending.reset();
    }
    if (pending) this->Next(*pending);
    this->Completed();
  }

 private:
  std::optional<T> _pending;
  std::optional<double> _since;
};

template <typename T>
class ThrottleSink : public TimedSink<T> {
 public:
  using TimedSink<T>::TimedSink;

  void OnValue(const T& value) {
    {
      std::lock_guard lock(this->_mutex);
      std::optional<double> now = this->StampNow();
      if (_open && now && _since && WindowElapsed(*_since, *now, this->_window)) _open = false;
      if (_open) return;
      _open = true;
      _since = now;
    }
    this->Next(value);
  }

  void Tick(double now) {
    std::lock_guard lock(this->_mutex);
    if (!_open) return;
    if (!_since) {
      _since = now;
    } else if (WindowElapsed(*_since, now, this->_window)) {
      _open = false;
    }
  }

  void OnCompleted() { this->Completed(); }

 private:
  bool _open = false;
  std::optional<double> _since;
};

template <typename T>
class ThrottleLastSink : public TimedSink<T> {
 public:
  using TimedSink<T>::TimedSink;

  void OnValue(const T& value) {
    std::lock_guard lock(this->_mutex);
    _latest = value;
    if (_open) return;
    _open = true;
    _since = this->StampNow();
  }

  void Tick(double now) {
    std::optional<T> due;
    {
      std::lock_guard lock(this->_mutex);
      if (!_open) return;
      if (!_since) {
        _since = now;
        return;
      }
      if (!WindowElapsed(*_since, now, this->_window)) return;
      _open = false;
      due = std::move(_latest);
      _latest.reset();
    }
    if (due) this->Next(*due);
  }

  void OnCompleted() {
    std::optional<T> latest;
    {
      std::lock_guard lock(this->_mutex);
      latest = std::move(_latest);
      _latest.reset();
      _open = false;
    }
    if (latest) this->Next(*latest);
    this->Completed();
  }

 private:
  bool _open = false;
  std::optional<T> _latest;
  std::optional<double> _since;
};

}  // namespace detail

template <typename T>
template <typename Sink>
Observable<T> Observable<T>::Timed(double seconds) const {
  return Observable([source = *this, seconds](Observer<T> downstream) {
    auto sink = std::make_shared<Sink>(std::move(downstream), seconds);
    // The tick holds the sink weakly: the engine's hook must not keep a chain alive.
    sink->AddUpstream(detail::EngineLink::AddTick([weak = std::weak_ptr<Sink>(sink)](double now) {
      if (auto alive = weak.lock()) alive->Tick(now);
    }));
    sink->AddUpstream(source.Subscribe(Observer<T>{[sink](const T& value) { sink->OnValue(value); },
                                                   [sink](std::exception_ptr error) { sink->Error(std::move(error)); },
                                                   [sink] { sink->OnCompleted(); }}));
    return Subscription([sink] { sink->Dispose(); });
  });
}

template <typename T>
Observable<T> Observable<T>::Throttle(double seconds) const {
  return Timed<detail::ThrottleSink<T>>(seconds);
}

template <typename T>
Observable<T> Observable<T>::ThrottleLast(double seconds) const {
  return Timed<detail::ThrottleLastSink<T>>(seconds);
}

template <typename T>
Observable<T> Observable<T>::Debounce(double seconds) const {
  return Timed<detail::DebounceSink<T>>(seconds);
}

}  // namespace engine
