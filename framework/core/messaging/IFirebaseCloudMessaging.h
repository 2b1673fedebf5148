#pragma once
// The push-messaging role the framework reaches Firebase through, and its implementation over the
// platform's messaging service.
#include <functional>
#include <string>

#include "engine/core/Task.h"
#include "platform/firebase/FirebaseMessaging.h"

namespace mavo::sdk::framework {

using platform::firebase::RemoteMessage;

class IFirebaseCloudMessaging {
 public:
  using MessageHandler = std::function<void(const std::string& sender, const RemoteMessage& message)>;
  using TokenHandler = std::function<void(const std::string& sender, const std::string& token)>;
  virtual ~IFirebaseCloudMessaging() = default;
  virtual void Initialize(MessageHandler onMessage, TokenHandler onToken) = 0;
  // The token request's answer, taken on the main thread; a failed request fails the task.
  virtual engine::Task<std::string> GetToken() = 0;
};

class FirebaseCloudMessagingWrapper final : public IFirebaseCloudMessaging {
 public:
  void Initialize(MessageHandler onMessage, TokenHandler onToken) override;
  engine::Task<std::string> GetToken() override;
};

}  // namespace mavo::sdk::framework
