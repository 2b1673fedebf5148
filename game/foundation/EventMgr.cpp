/*
 * Keeps two views of the same wrappers: a chain per event class for delivery, and a lookup by
 * delegate key that stops double registration. Both Raise forms end in Deliver, which walks a copy
 * of the chain and afterwards removes listeners whose receiver has gone.
 */
#include "game/foundation/EventMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

bool EventMgr::CheckThread(const char* operation) const {
  engine::Engine* live = engine::Engine::TryCurrent();
  // With no live engine there is no main thread to compare against, so the call goes through.
  if (!live || live->IsMainThread()) return true;
  engine::Log::Error(std::string("EventMgr.") + operation + " called off the main thread; ignored");
  return false;
}

void EventMgr::Add(std::type_index type, const DelegateKey& key, std::shared_ptr<Wrapper> wrapper, bool igoreExist) {
  if (_delegateLookup.contains(key)) return;
  wrapper->type = type;
  wrapper->key = key;
  _delegateLookup.emplace(key, wrapper);
  auto it = _delegates.find(type);
  if (igoreExist || it == _delegates.end()) {
    _delegates[type] = Chain{std::move(wrapper)};
  } else {
    it->second.push_back(std::move(wrapper));
  }
}

void EventMgr::Remove(std::type_index type, const DelegateKey& key) {
  auto found = _delegateLookup.find(key);
  if (found == _delegateLookup.end()) return;
  auto chain = _delegates.find(type);
  if (chain != _delegates.end()) {
    auto& list = chain->second;
    list.erase(std::remove(list.begin(), list.end(), found->second), list.end());
    // Dropping the emptied chain makes HasChain turn false with the last listener.
    if (list.empty()) _delegates.erase(chain);
  }
  _delegateLookup.erase(found);
}

void EventMgr::Raise(const GameEvent& e) {
  if (!CheckThread("Raise")) return;
  Deliver(typeid(e), e);
}

void EventMgr::Deliver(std::type_index type, const GameEvent& e) {
  auto it = _delegates.find(type);
  if (it == _delegates.end()) return;
  // Listeners may add, remove or clear while being called; the copy keeps the iteration valid and
  // the wrappers alive.
  const Chain snapshot = it->second;
  bool sawDead = false;
  for (const auto& wrapper : snapshot) {
    if (!wrapper->alive()) {
      sawDead = true;
      continue;
    }
    wrapper->call(e);
  }
  if (!sawDead) return;
  for (const auto& wrapper : snapshot) {
    if (!wrapper->alive()) Remove(wrapper->type, wrapper->key);
  }
}

void EventMgr::Clear() {
  if (!CheckThread("Clear")) return;
  _delegates.clear();
  _delegateLookup.clear();
}

}  // namespace game
