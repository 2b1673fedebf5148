#pragma once
// Service header.
// The push-messaging service as the desktop has it: one registration token per installation
// (made on first ask, kept sealed in the persistent folder), a token-refresh event and a
// message event. Tests script empty answers, raise a new token and inject messages; a run does
// the first two with "--device fcm-empty=N" (the next N token requests answer empty) and
// "fcm-new-token=S" (S seconds on the unscaled frame clock after the app subscribes, the service
// hands out a new token through its token event).
// Handlers are called on the thread that raises the event (the main thread here).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

  // Adds the handlers; each registration adds one more (the caller guards against twice). The
  // first one starts a token change that a run asked for.
  void AddHandlers(MessageHandler onMessage, TokenHandler onToken);
  // The installation's token; "" while empty answers are scripted.
  std::string RequestToken();

  // Test controls.
  void ScriptEmptyAnswers(int count);
  // A new token for the installation, stored and raised through the token handlers.
  void RaiseNewToken(const std::string& token);
  // A freshly made token raised that many seconds after the first handlers are added; none: never.
  void RaiseNewTokenAfter(std::optional<double> seconds);
  void InjectMessage(const RemoteMessage& message);
  int HandlerCount() const;
  int TokenRequestCount() const;

  void Reset();

 private:
  std::string StoredOrNewToken();
  void StoreToken(const std::string& token);

  mutable std::mutex _mutex;
  std::vector<TokenHandler> _tokenHandlers;
  std::vector<MessageHandler> _messageHandlers;
  std::optional<std::string> _token;
  int _emptyAnswers = 0;
  int _requests = 0;
  std::optional<double> _newTokenAfter;
  std::uint64_t _generation = 0;  // a reset drops a token change still waiting
};

}  // namespace platform::firebase
