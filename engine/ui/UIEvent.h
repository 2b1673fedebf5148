#pragma once
// The callback list of widget events (a button's click, a toggle's or slider's value change).
// Listeners run in the order they were added; each is identified by the id AddListener returns.
// Listeners are runtime state: copying an event (a widget cloned by Instantiate) gives an empty
// event, because the copied callbacks would still point into the template.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UIEvent() = default;
  UIEvent(const UIEvent&) {}
  UIEvent& operator=(const UIEvent&) {
    RemoveAllListeners();
    return *this;
  }
  UIEvent(UIEvent&&) noexcept = default;
  UIEvent& operator=(UIEvent&&) noexcept = default;

  // Returns the listener's id (always above 0); an empty function is not added and gives 0.
  int AddListener(Listener listener) {
    if (!listener) return 0;
    int id = _nextId++;
    _listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  bool RemoveListener(int id) {
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
      if (it->id == id) {
        _listeners.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { _listeners.clear(); }
  int ListenerCount() const { return static_cast<int>(_listeners.size()); }

  // Listeners added during the call run from the next Invoke; listeners removed during the call
  // and not yet reached do not run. A listener that throws is logged and the others still run.
  void Invoke(Args... args) {
    auto snapshot = _listeners;
    for (const auto& entry : snapshot) {
      if (!Contains(entry.id)) continue;
      try {
        (*entry.fn)(args...);
      } catch (const std::exception& e) {
        Log::Error(std::string("UI event listener failed: ") + e.what());
      }
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;  // shared so a listener that removes itself stays alive while it runs
  };
  bool Contains(int id) const {
    for (const auto& entry : _listeners)
      if (entry.id == id) return true;
    return false;
  }

  std::vector<Entry> _listeners;
  int _nextId = 1;
};

}  // namespace engine
