#pragma once
// The framework's cloud-messaging service: the device's push registration token as an observable
// value, fetched at start and again with a growing delay while the service answers none, and the
// tokens and messages the service raises handed to the analytics hub's transmitters. Main thread.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "framework/core/messaging/IFirebaseCloudMessaging.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

class FirebaseMessagingManager {
 public:
  static constexpr int MinRetrySeconds = 5;
  static constexpr int MaxRetrySeconds = 600;

  static FirebaseMessagingManager& Instance();

  // "" while no token is known.
  std::string FcmToken() const;
  // The tokens that are neither none nor empty, the current one first when it is one.
  engine::Observable<std::string> ObservableFcmToken() const;
  bool Initialized() const { return _initialized.load() == 1; }

  // Subscribes to the messaging service once and starts the first fetch; again: a warning only.
  engine::Task<void> Initialize();
  // One fetch; an empty answer is fetched again after RetryDelaySeconds(count).
  engine::Task<void> RefreshToken();
  // The current token, fetched when there is none yet.
  engine::Task<std::string> GetToken();
  void OnTokenReceived(const std::string& sender, const std::string& token);
  void OnMessageReceived(const std::string& sender, const std::optional<RemoteMessage>& message);

  // Fibonacci(count + 4) seconds, clamped to 5 … 600: 5, 8, … 377, then 600 without end.
  static int RetryDelaySeconds(int retryCount);
  int RetryFetchTokenCount() const { return _retryFetchTokenCount; }
  // The messaging role (tests may put another in its place before Initialize).
  void SetCloudMessaging(std::shared_ptr<IFirebaseCloudMessaging> messaging) { _messaging = std::move(messaging); }

  static void Reset();

 private:
  FirebaseMessagingManager() = default;
  void Publish(const std::string& token);

  std::shared_ptr<IFirebaseCloudMessaging> _messaging = std::make_shared<FirebaseCloudMessagingWrapper>();
  engine::BehaviorSubject<std::optional<std::string>> _fcmTokenSubject{std::nullopt};
  int _retryFetchTokenCount = 0;
  std::atomic<int> _initialized{0};
  UniTimer _retryTimer;
  int _generation = 0;
};

}  // namespace mavo::sdk::framework
