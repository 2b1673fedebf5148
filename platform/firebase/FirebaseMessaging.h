#pragma once
// Service header.
// The push-messaging service as the desktop has it: one registration token per installation
// (made on first ask, kept sealed in the persistent folder), a token-refresh event and a
// message event. Tests script empty answers, raise a new token and inject messages.
// Handlers are called on the thread that raises the event (the main thread here).
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform::firebase {

struct RemoteMessage {
  std::string MessageId;
  std::string From;
  std::map<std::string, std::string> Data;
  // "RemoteMessage{id: …, from: …, data: {k=v, …}}"
  std::string ToString() const;
};

class FirebaseMessaging {
 public:
  static constexpr const char* kTokenFile = "messaging_token";

  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const RemoteMessage& message)>;

  static FirebaseMessaging& Instance();

  // Adds the handlers; each registration adds one more (the caller guards against twice).
  void AddHandlers(MessageHandler onMessage, TokenHandler onToken);
  // The installation's token; "" while empty answers are scripted.
  std::string RequestToken();

  // Test controls.
  void ScriptEmptyAnswers(int count);
  // A new token for the installation, stored and raised through the token handlers.
  void RaiseNewToken(const std::string& token);
  void InjectMessage(const RemoteMessage& message);
  int HandlerCount() const;
  int TokenRequestCount() const;

  void Reset();

 private:
  std::string StoredOrNewToken();

  mutable std::mutex _mutex;
  std::vector<TokenHandler> _tokenHandlers;
  std::vector<MessageHandler> _messageHandlers;
  std::optional<std::string> _token;
  int _emptyAnswers = 0;
  int _requests = 0;
};

}  // namespace platform::firebase
