#pragma once
// The two small value streams the bridge's services publish their state on. A behavior stream
// keeps its current value and hands it to each new subscriber at once; an event stream keeps
// nothing. Handlers run on the emitting thread (a connection's thread for the services), so an
// observer that touches app state moves to the main thread itself. Subscribing and disposing
// swap the handler list atomically; an emit calls the handlers of the list it found.
//
//   StreamSubscription running = service.isRunningStream().Subscribe([](const bool& on) { ... });
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "devtools/rpc/IJsonRpcTransport.h"
#include "devtools/rpc/RpcArgumentError.h"
#include "engine/reactive/Subscription.h"

namespace devtools {

// Disposing removes the handler the first time and does nothing afterwards; so does destruction.
using StreamSubscription = engine::Subscription;

template <class T>
class BehaviorStream {
 public:
  using Handler = std::function<void(const T& value)>;

  explicit BehaviorStream(T initialValue) : _value(std::move(initialValue)) {}

  // A null handler is an RpcArgumentError naming "handler".
  StreamSubscription Subscribe(Handler handler) {
    if (!handler) throw RpcArgumentError::Null("handler");
    auto shared = std::make_shared<const Handler>(std::move(handler));
    T current;
    {
      std::lock_guard lock(_mutex);
      auto next = std::make_shared<List>(*_handlers);
      next->push_back(shared);
      _handlers = std::move(next);
      current = _value;
    }
    (*shared)(current);
    std::weak_ptr<Shared> state = _self;
    return StreamSubscription([this, state, shared] {
      if (state.expired()) return;
      std::lock_guard lock(_mutex);
      auto next = std::make_shared<List>(*_handlers);
      std::erase(*next, shared);
      _handlers = std::move(next);
    });
  }

  // Stores the value first, then calls every handler.
  void Emit(T value) {
    std::shared_ptr<const List> handlers;
    {
      std::lock_guard lock(_mutex);
      _value = value;
      handlers = _handlers;
    }
    for (const auto& handler : *handlers) (*handler)(value);
  }

  T Value() const {
    std::lock_guard lock(_mutex);
    return _value;
  }

  // Drops every handler and takes `value` again, as at the start (a service's reset).
  void Clear(T value) {
    std::lock_guard lock(_mutex);
    _handlers = std::make_shared<List>();
    _value = std::move(value);
  }

 private:
  using List = std::vector<std::shared_ptr<const Handler>>;
  struct Shared {};

  mutable std::mutex _mutex;
  std::shared_ptr<const List> _handlers = std::make_shared<List>();
  T _value;
  // Expires with the stream, so a subscription disposed after it does nothing.
  std::shared_ptr<Shared> _self = std::make_shared<Shared>();
};

template <class T>
class EventStream {
 public:
  void Emit(const T& value) { Handlers.Raise(value); }
  EventHandlers<const T&> Handlers;
};

}  // namespace devtools
