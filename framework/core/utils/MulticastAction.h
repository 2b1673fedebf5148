#pragma once
// A callback holder that many subscribers add themselves to; raising it calls each in
// the order they were added. Add returns a handle that removes the same subscriber.
// A subscriber added or removed while the holder is raised takes effect from the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace mavo::sdk::framework {

template <class... Args>
class MulticastAction {
 public:
  using Handler = std::function<void(Args...)>;
  using Handle = std::uint64_t;

  Handle Add(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(_mutex);
    auto next = std::make_shared<List>(*_handlers);
    Handle id = ++_lastId;
    next->emplace_back(id, std::move(handler));
    _handlers = std::move(next);
    return id;
  }

  bool Remove(Handle id) {
    std::lock_guard lock(_mutex);
    auto next = std::make_shared<List>(*_handlers);
    for (auto it = next->begin(); it != next->end(); ++it) {
      if (it->first != id) continue;
      next->erase(it);
      _handlers = std::move(next);
      return true;
    }
    return false;
  }

  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(_mutex);
      snapshot = _handlers;
    }
    for (const auto& entry : *snapshot) entry.second(args...);
  }

  std::size_t Count() const {
    std::lock_guard lock(_mutex);
    return _handlers->size();
  }

  void Clear() {
    std::lock_guard lock(_mutex);
    _handlers = std::make_shared<List>();
  }

 private:
  using List = std::vector<std::pair<Handle, Handler>>;
  mutable std::mutex _mutex;
  std::shared_ptr<const List> _handlers = std::make_shared<List>();
  Handle _lastId = 0;
};

}  // namespace mavo::sdk::framework
