/*
 * Passes messages from the native side to handlers held in one process-wide state under a mutex.
 * OnNativeMessage lets only the agreed method name through to OnCallback, which gives the text to
 * the registered handlers. The handlers are kept apart from the scene object, so they survive its
 * destruction and stay until they are removed or Reset clears them.
 */
#include "framework/core/consent/flow/ConsentMessenger.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::sdk::framework {
namespace {

struct MessengerState {
  std::mutex mutex;
  std::map<int64_t, ConsentMessenger::Handler> handlers;
  // Tokens start at 1, which leaves 0 free for callers to mean "no handler".
  int64_t next = 1;
  engine::Ref<ConsentMessenger> instance;
};

MessengerState& State() {
  static MessengerState state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ConsentMessenger::Reset(); });

}  // namespace

SPOTDIFF_COMPONENT(ConsentMessenger, "");

ConsentMessenger* ConsentMessenger::Existing() {
  std::lock_guard lock(State().mutex);
  return State().instance.Get();
}

engine::Task<void> ConsentMessenger::EnsureInstance() {
  if (Existing()) co_return;
  co_await engine::SwitchToMainThread();
  // Checked again because another call may have made the object while this one was switching
  // threads; without it there could be two.
  if (Existing()) co_return;
  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  engine::DontDestroyOnLoad(object);
  auto* messenger = object->AddComponent<ConsentMessenger>();
  std::lock_guard lock(State().mutex);
  State().instance = engine::Ref<ConsentMessenger>(messenger);
}

int64_t ConsentMessenger::AddCallback(Handler handler) {
  int64_t token = 0;
  {
    std::lock_guard lock(State().mutex);
    token = State().next++;
    State().handlers.emplace(token, std::move(handler));
  }
  // The lock is released by the block above, since EnsureInstance takes the same non-recursive
  // mutex through Existing().
  if (engine::Engine::TryCurrent()) engine::Forget(EnsureInstance());
  return token;
}

void ConsentMessenger::RemoveCallback(int64_t token) {
  {
    std::lock_guard lock(State().mutex);
    State().handlers.erase(token);
  }
  if (engine::Engine::TryCurrent()) engine::Forget(EnsureInstance());
}

void ConsentMessenger::OnCallback(const std::string& message) {
  // The handlers are copied under the lock and called without it, so a handler may remove itself
  // while it runs. One removed by another handler during delivery still gets this message.
  std::vector<Handler> handlers;
  {
    std::lock_guard lock(State().mutex);
    for (const auto& [token, handler] : State().handlers) handlers.push_back(handler);
  }
  for (const auto& handler : handlers) handler(message);
}

bool ConsentMessenger::OnNativeMessage(std::string_view method, const std::string& text) {
  if (method != CallbackName) return false;
  OnCallback(text);
  return true;
}

void ConsentMessenger::OnDestroy() {
  std::lock_guard lock(State().mutex);
  // Cleared only when it is this very object, so a late destruction does not drop a newer
  // instance.
  if (State().instance.Get() == this) State().instance = nullptr;
}

void ConsentMessenger::Reset() {
  std::lock_guard lock(State().mutex);
  State().handlers.clear();
  State().instance = nullptr;
}

}  // namespace mavo::sdk::framework
