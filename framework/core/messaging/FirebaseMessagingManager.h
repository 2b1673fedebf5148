#pragma once
// The framework's cloud-messaging service. The desktop has no push service: `Initialize` reports
// that no registration token is available and the token stays empty.
#include <string>

#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"

namespace mavo::sdk::framework {

class FirebaseMessagingManager {
 public:
  static FirebaseMessagingManager& Instance();

  engine::Task<void> Initialize();
  // The latest push registration token; "" while none is known.
  std::string GetToken() const { return _token.Value(); }
  engine::Observable<std::string> ObservableFcmToken() const { return _token.AsObservable(); }

  static void Reset();

 private:
  FirebaseMessagingManager() = default;
  engine::ReactiveProperty<std::string> _token{std::string()};
};

}  // namespace mavo::sdk::framework
