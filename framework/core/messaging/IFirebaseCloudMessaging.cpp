/*
 * Connects the framework's messaging role to the platform's Firebase singleton: what the platform
 * raises is passed on under one fixed sender name, and a token request is answered after one
 * frame's wait.
 */
#include "framework/core/messaging/IFirebaseCloudMessaging.h"

#include "engine/core/Async.h"

namespace mavo::sdk::framework {
namespace {
constexpr const char* kSender = "FirebaseMessaging";
}  // namespace

void FirebaseCloudMessagingWrapper::Initialize(MessageHandler onMessage, TokenHandler onToken) {
  platform::firebase::FirebaseMessaging::Instance().AddHandlers(
      [onMessage = std::move(onMessage)](const RemoteMessage& message) {
        // Calling an empty std::function throws, so a handler that was not given is skipped.
        if (onMessage) onMessage(kSender, message);
      },
      [onToken = std::move(onToken)](const std::string& token) {
        if (onToken) onToken(kSender, token);
      });
}

engine::Task<std::string> FirebaseCloudMessagingWrapper::GetToken() {
  // The platform answers in a later step, as the phone's token request does.
  co_await engine::NextFrame();
  co_return platform::firebase::FirebaseMessaging::Instance().RequestToken();
}

}  // namespace mavo::sdk::framework
