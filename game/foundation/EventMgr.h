#pragma once
// The game's synchronous event bus, keyed by event class. Listeners of a class are
// called in the order they were added, on the raising thread, before Raise returns.
// A delivery reaches the listeners registered when it began. A listener that throws
// ends the delivery and the error reaches the raiser.
//
// Main thread only: a call from another thread is refused with an error line. A
// listener whose receiver is gone (see Delegate) is skipped and dropped.
#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Singleton.h"
#include "game/foundation/Delegate.h"
#include "game/foundation/GameEvents.h"

namespace game {

template <class T>
using EventDelegate = Delegate<const T&>;

class EventMgr : public engine::Singleton<EventMgr> {
 public:
  // Registers `del` for T once: a listener already registered (for any class) is ignored.
  // With igoreExist the chain of T becomes this listener alone.
  template <class T>
  void AddListener(EventDelegate<T> del, bool igoreExist = false) {
    if (!CheckThread("AddListener") || !del) return;
    auto wrapper = std::make_shared<Wrapper>();
    wrapper->alive = [del] { return del.IsAlive(); };
    wrapper->call = [del](const GameEvent& e) { del(static_cast<const T&>(e)); };
    Add(typeid(T), del.Key(), std::move(wrapper), igoreExist);
  }

  template <class T>
  void RemoveListener(const EventDelegate<T>& del) {
    if (!CheckThread("RemoveListener")) return;
    Remove(typeid(T), del.Key());
  }

  // Delivers to the listeners of T, the class named at the call.
  template <class T>
    requires std::is_base_of_v<GameEvent, T>
  void Raise(const T& e) {
    if (!CheckThread("Raise")) return;
    Deliver(typeid(T), e);
  }

  // Delivers to the listeners of the event object's own class.
  void Raise(const GameEvent& e);

  void Clear();

  template <class T>
  std::size_t ListenerCount() const {
    auto it = _delegates.find(typeid(T));
    return it == _delegates.end() ? 0 : it->second.size();
  }
  template <class T>
  bool HasChain() const {
    return _delegates.contains(typeid(T));
  }
  std::size_t RegisteredCount() const { return _delegateLookup.size(); }

 private:
  struct Wrapper {
    std::function<void(const GameEvent&)> call;
    std::function<bool()> alive;
    std::type_index type = typeid(void);
    DelegateKey key;
  };
  using Chain = std::vector<std::shared_ptr<Wrapper>>;

  bool CheckThread(const char* operation) const;
  void Add(std::type_index type, const DelegateKey& key, std::shared_ptr<Wrapper> wrapper, bool igoreExist);
  void Remove(std::type_index type, const DelegateKey& key);
  void Deliver(std::type_index type, const GameEvent& e);

  std::unordered_map<std::type_index, Chain> _delegates;
  std::unordered_map<DelegateKey, std::shared_ptr<Wrapper>, DelegateKeyHash> _delegateLookup;
};

}  // namespace game
