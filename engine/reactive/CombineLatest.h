/*
 * Both overloads give each subscription its own state: one optional slot per source, a completion
 * count and a mutex. Source callbacks update the state under the mutex, copy out a full
 * combination if there is one, and call downstream only after unlocking. The callbacks and the
 * returned Subscription share ownership of the state, and disposing that Subscription disposes the
 * state. The tuple form checks its slots on every value, while the vector form counts those still
 * empty.
 */
#pragma once
// Combines the latest value of every source: nothing is emitted until each
// source has a value, then every value of any source emits the combination.
// Ends with an error of any source, or when every source has completed (or
// when a source completes without ever having a value, since no combination
// can follow). Sources that emit on different threads may deliver concurrently.
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/reactive/Observable.h"

namespace engine {

template <typename... Ts>
  requires(sizeof...(Ts) >= 2)
Observable<std::tuple<Ts...>> CombineLatest(Observable<Ts>... sources) {
  using Tuple = std::tuple<Ts...>;
  // Nothing is subscribed until this function runs for a subscriber.
  return Observable<Tuple>([sources = std::make_tuple(std::move(sources)...)](Observer<Tuple> downstream) {
    struct State : detail::Sink<Tuple> {
      using detail::Sink<Tuple>::Sink;
      std::mutex mutex;
      std::tuple<std::optional<Ts>...> latest;
      std::size_t completed = 0;
    };
    auto state = std::make_shared<State>(std::move(downstream));
    auto subscribeOne = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
      using V = std::tuple_element_t<I, Tuple>;
      // An earlier source may have failed, or completed empty, inside its own Subscribe; the
      // remaining sources are then not subscribed.
      if (state->IsStopped()) return;
      state->AddUpstream(std::get<I>(sources).Subscribe(Observer<V>{
          [state](const V& value) {
            std::optional<Tuple> combined;
            {
              std::lock_guard lock(state->mutex);
              std::get<I>(state->latest) = value;
              // The copy is made under the lock, so it cannot mix in a half-written value. With
              // two sources, 7 from the first gives nothing, "a" from the second gives (7, "a"),
              // and then 8 gives (8, "a").
              combined = std::apply(
                  [](const auto&... parts) -> std::optional<Tuple> {
                    if ((parts.has_value() && ...)) return Tuple(*parts...);
                    return std::nullopt;
                  },
                  state->latest);
            }
            // Called without the mutex, so a downstream that makes a source emit again does not
            // deadlock.
            if (combined) state->Next(*combined);
          },
          [state](std::exception_ptr error) { state->Error(std::move(error)); },
          [state] {
            bool done = false;
            {
              std::lock_guard lock(state->mutex);
              // The increment comes first and so always happens. Of two sources, the first to
              // complete with a value gives 1 of 2 and the stream goes on; completing without one
              // ends it at once.
              done = ++state->completed == sizeof...(Ts) || !std::get<I>(state->latest).has_value();
            }
            if (done) state->Completed();
          }}));
    };
    // The comma fold subscribes strictly from the first source to the last.
    [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      (subscribeOne(std::integral_constant<std::size_t, Is>{}), ...);
    }(std::index_sequence_for<Ts...>{});
    return Subscription([state] { state->Dispose(); });
  });
}

// The same over any number of sources of one type; no sources completes at once.
template <typename T>
Observable<std::vector<T>> CombineLatest(std::vector<Observable<T>> sources) {
  return Observable<std::vector<T>>([sources = std::move(sources)](Observer<std::vector<T>> downstream) -> Subscription {
    if (sources.empty()) {
      if (downstream.onCompleted) downstream.onCompleted();
      return {};
    }
    struct State : detail::Sink<std::vector<T>> {
      State(Observer<std::vector<T>> down, std::size_t count)
          : detail::Sink<std::vector<T>>(std::move(down)), latest(count) {}
      std::mutex mutex;
      std::vector<std::optional<T>> latest;
      // Number of slots still empty, which saves scanning them all on each value.
      std::size_t missing = 0;
      std::size_t completed = 0;
    };
    auto state = std::make_shared<State>(std::move(downstream), sources.size());
    // Must be set before the loop, since a source may emit inside Subscribe and decrement it.
    state->missing = sources.size();
    for (std::size_t i = 0; i < sources.size() && !state->IsStopped(); ++i) {
      state->AddUpstream(sources[i].Subscribe(Observer<T>{
          [state, i](const T& value) {
            std::optional<std::vector<T>> combined;
            {
              std::lock_guard lock(state->mutex);
              // Tested before the slot is written, so only a source's first value counts: with 3
              // sources, two values from one of them leave missing at 2.
              if (!state->latest[i]) --state->missing;
              state->latest[i] = value;
              if (state->missing == 0) {
                combined.emplace();
                combined->reserve(state->latest.size());
                // Dereferencing is valid because missing is 0 only when every slot is filled; the
                // result keeps the order of the sources.
                for (auto& part : state->latest) combined->push_back(*part);
              }
            }
            if (combined) state->Next(*combined);
          },
          [state](std::exception_ptr error) { state->Error(std::move(error)); },
          [state, i] {
            bool done = false;
            {
              std::lock_guard lock(state->mutex);
              // Same rule as in the tuple form: the last completion ends the stream, as does any
              // completion with an empty slot.
              done = ++state->completed == state->latest.size() || !state->latest[i].has_value();
            }
            if (done) state->Completed();
          }}));
    }
    return Subscription([state] { state->Dispose(); });
  });
}

}  // namespace engine
