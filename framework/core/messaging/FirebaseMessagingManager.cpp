/*
 * Keeps the device's push token current and passes tokens and messages on to analytics.
 * `Initialize` hooks up the messaging wrapper and starts `RefreshToken`, which fetches the token,
 * publishes it through `_fcmTokenSubject` and, while the answer is empty, tries again on a timer
 * with changing delays. Tokens also arrive through `OnTokenReceived`. `Reset` raises
 * `_generation`, and each fetch compares it after its wait, so late answers change nothing.
 */
#include "framework/core/messaging/FirebaseMessagingManager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/utils/MathUtils.h"
#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "FCM";

// The push token is an identifier of the device: its log lines show two characters of it.
std::string Masked(const std::string& token) { return StringExtensions::ToSecretString(token, 2); }

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { FirebaseMessagingManager::Reset(); });

// Adds `Initialize` to the start steps during static initialization.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"InitializeFirebaseMessaging", [] { return FirebaseMessagingManager::Instance().Initialize(); }},
});

}  // namespace

FirebaseMessagingManager& FirebaseMessagingManager::Instance() {
  static FirebaseMessagingManager instance;  // thread-safe, made once
  return instance;
}

// The instance stays where it is (a fetch under way still points at it); what a fetch of an
// earlier generation brings back is dropped.
void FirebaseMessagingManager::Reset() {
  FirebaseMessagingManager& manager = Instance();
  ++manager._generation;
  // Stops a waiting retry, which would otherwise start a fetch after the reset.
  manager._retryTimer.Dispose();
  manager._messaging = std::make_shared<FirebaseCloudMessagingWrapper>();
  manager._fcmTokenSubject.OnNext(std::nullopt);
  manager._retryFetchTokenCount = 0;
  manager._initialized.store(0);
}

// Gives "" both before any token was fetched and after a fetch came back empty.
std::string FirebaseMessagingManager::FcmToken() const { return _fcmTokenSubject.Value().value_or(std::string()); }

engine::Observable<std::string> FirebaseMessagingManager::ObservableFcmToken() const {
  return _fcmTokenSubject.AsObservable()
      .Where([](const std::optional<std::string>& token) { return token && !token->empty(); })
      .Select([](const std::optional<std::string>& token) { return *token; });
}

int FirebaseMessagingManager::RetryDelaySeconds(int retryCount) {
  // Past the 10th retry every delay is the ceiling; a bounded index keeps the sum from wrapping.
  const std::int64_t seconds = MathUtils::Fibonacci(std::clamp(retryCount, 0, 40) + 4);
  // The index above runs from 4 to 44: a count of 50 is cut to 40 and gives 44. The result is then
  // held between the minimum and maximum delay.
  return static_cast<int>(std::clamp<std::int64_t>(seconds, MinRetrySeconds, MaxRetrySeconds));
}

void FirebaseMessagingManager::Publish(const std::string& token) { _fcmTokenSubject.OnNext(token); }

engine::Task<void> FirebaseMessagingManager::Initialize() {
  int expected = 0;
  if (!_initialized.compare_exchange_strong(expected, 1)) {
    Log::W("FirebaseMessagingManager already initialized", kTag);
    co_return;
  }
  // The handlers capture `this`, which stays valid because the one instance is a function-local
  // static.
  _messaging->Initialize(
      [this](const std::string& sender, const RemoteMessage& message) { OnMessageReceived(sender, message); },
      [this](const std::string& sender, const std::string& token) { OnTokenReceived(sender, token); });
  // Not awaited, so `Initialize` does not wait for the token. It must follow the exchange above,
  // because `RefreshToken` returns early while the manager is not initialized.
  engine::Forget(RefreshToken());
  Log::W("MFirebaseMessagingManager Initialize...", kTag);
}

engine::Task<void> FirebaseMessagingManager::RefreshToken() {
  if (!Initialized()) {
    Log::W("FirebaseMessagingManager not initialized", kTag);
    co_return;
  }
  Log::D("Fetch FCMToken!!", kTag);
  // Taken before the wait; a difference afterwards means `Reset` ran, and the answer is neither
  // published nor retried.
  const int generation = _generation;
  const std::string token = co_await _messaging->GetToken();
  if (generation != _generation) co_return;
  // An empty token is published too: `FcmToken` then gives "", while `ObservableFcmToken` filters
  // it out.
  Publish(token);
  Log::D("### FCMToken :" + Masked(token), kTag);
  if (!token.empty()) {
    _retryFetchTokenCount = 0;
    co_return;
  }
  // Uses the count before it is raised: the first failure waits for count 0, the next for count 1.
  // The timer raises it when it fires, and a token that arrives sets it back to 0.
  const int delay = RetryDelaySeconds(_retryFetchTokenCount);
  _retryTimer = UniTimer::Delayed(std::chrono::seconds(delay), [this] {
    ++_retryFetchTokenCount;
    engine::Forget(RefreshToken());
  });
  _retryTimer.Start();
}

// Answers from the published token when there is one. Otherwise it fetches once; unlike
// `RefreshToken`, it neither publishes an empty answer nor plans a retry.
engine::Task<std::string> FirebaseMessagingManager::GetToken() {
  if (std::string current = FcmToken(); !current.empty()) co_return current;
  if (!Initialized()) {
    Log::W("FirebaseMessagingManager not initialized", kTag);
    co_return FcmToken();
  }
  const int generation = _generation;
  std::string token = co_await _messaging->GetToken();
  if (generation != _generation) co_return std::string();
  if (!token.empty()) Publish(token);
  co_return token;
}

void FirebaseMessagingManager::OnTokenReceived(const std::string& sender, const std::string& token) {
  Log::I("--- On FCMToken Received: " + Masked(token), kTag);
  // An unset value differs from any string, so the first token is published. A repeated one is
  // not, though analytics is still told of it.
  if (_fcmTokenSubject.Value() != token) Publish(token);
  MavoAnalytics::Instance().TransmitFCMTokenReceived(sender, token);
}

void FirebaseMessagingManager::OnMessageReceived(const std::string& sender, const std::optional<RemoteMessage>& message) {
  Log::I("--- OnMessageReceived: " + (message ? message->ToString() : std::string()), kTag);
  // The transmitters take a message as a flat map: its id, its sender and its data entries.
  ObjectMap fields;
  if (message) {
    for (const auto& [key, value] : message->Data) fields[key] = value;
    // Set after the data entries, so the message's own id and sender replace data entries with the
    // keys "message_id" and "from".
    fields["message_id"] = message->MessageId;
    fields["from"] = message->From;
  }
  // Without a message, analytics still gets the event, with an empty map.
  MavoAnalytics::Instance().TransmitFirebaseMessageReceived(sender, fields);
}

}  // namespace mavo::sdk::framework
