/*
 * Simulates a push service: it hands out a registration token, stores it sealed, and passes token
 * changes and messages to registered handlers. A token comes from memory, then from the sealed
 * file, and is made new if neither has one. Command-line settings and tests steer it through the
 * same methods. Shared state is changed under one mutex, which is released before handlers run. A
 * generation counter lets Reset cancel a delayed token change.
 */
#include "platform/firebase/FirebaseMessaging.h"

#include <charconv>
#include <random>
#include <utility>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "platform/keystore/KeyStore.h"

namespace platform::firebase {
namespace {

constexpr std::size_t kMaxTokenFileBytes = 4096;

std::string NewToken() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::random_device device;
  // sizeof is 65 with the closing NUL, so the highest index is 63, the last of the 64 characters.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  std::string token(22, 'A');
  for (char& c : token) c = kAlphabet[pick(device)];
  // The tail is the head reversed, so a token has 22 + 7 + 22 = 51 characters.
  return token + ":APA91b" + std::string(token.rbegin(), token.rend());
}

std::filesystem::path TokenPath() { return engine::Paths::PersistentDataPath() / FirebaseMessaging::kTokenFile; }

// The lambda calls Instance when a reset runs, not at registration, so registering does not itself
// construct the service.
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { FirebaseMessaging::Instance().Reset(); });

[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "fcm", {
               {"empty",
                [](std::string_view value, std::string& why) {
                  int n = -1;
                  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                  // from_chars stops at the first character it cannot use, so the end check is
                  // what refuses "3x"; "-1" parses and is refused by the sign check.
                  if (ec != std::errc() || end != value.data() + value.size() || n < 0) {
                    why = "expected a count, at least 0";
                    return false;
                  }
                  FirebaseMessaging::Instance().ScriptEmptyAnswers(n);
                  return true;
                }},
               engine::DeviceSettings::Seconds(
                   "new-token", [](double s) { FirebaseMessaging::Instance().RaiseNewTokenAfter(s); }),
           });

engine::Task<void> RaiseAfter(double seconds, std::uint64_t generation, const std::uint64_t* current) {
  // 0.5 seconds becomes 500 ms; the cast drops fractions of a millisecond.
  if (seconds > 0) co_await engine::DelayMs(static_cast<int64_t>(seconds * 1000));
  if (generation == *current) FirebaseMessaging::Instance().RaiseNewToken(NewToken());
}

}  // namespace

std::string RemoteMessage::ToString() const {
  std::string data;
  // The separator goes before every entry but the first, and the map's order makes the text sorted
  // by key: "a=1, b=2".
  for (const auto& [key, value] : Data) data += (data.empty() ? "" : ", ") + key + "=" + value;
  return "RemoteMessage{id: " + MessageId + ", from: " + From + ", data: {" + data + "}}";
}

FirebaseMessaging& FirebaseMessaging::Instance() {
  static FirebaseMessaging instance;
  return instance;
}

void FirebaseMessaging::AddHandlers(MessageHandler onMessage, TokenHandler onToken) {
  std::optional<double> raiseAfter;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(_mutex);
    if (onMessage) _messageHandlers.push_back(std::move(onMessage));
    if (onToken) _tokenHandlers.push_back(std::move(onToken));
    // Taking the delay out under the lock means one registration starts the change and later ones
    // find nothing to start.
    raiseAfter = std::exchange(_newTokenAfter, std::nullopt);
    generation = _generation;
  }
  // Started after the lock is released, because RaiseNewToken takes the same non-recursive mutex
  // and with no delay the task has nothing to wait for.
  if (raiseAfter) engine::Forget(RaiseAfter(*raiseAfter, generation, &_generation));
}

void FirebaseMessaging::RaiseNewTokenAfter(std::optional<double> seconds) {
  std::lock_guard lock(_mutex);
  _newTokenAfter = seconds;
}

// The token outlives the process sealed under the installation's key; without a key it lasts
// for this run only (the device record then changes at the next start, as after a reinstall).
std::string FirebaseMessaging::StoredOrNewToken() {
  // Expects the caller to hold _mutex, as RequestToken does; locking here again would deadlock.
  if (_token) return *_token;
  if (auto text = engine::FileSystem::ReadText(TokenPath(), kMaxTokenFileBytes)) {
    // A file that does not open, or opens to an empty text, falls through to a new token, which
    // StoreToken then writes in its place.
    if (auto opened = keystore::KeyStore::Open(*text); opened && !opened->empty()) return *(_token = *opened);
  }
  _token = NewToken();
  StoreToken(*_token);
  return *_token;
}

void FirebaseMessaging::StoreToken(const std::string& token) {
  // Without a key nothing is written, and a file already there stays as it was.
  if (!keystore::KeyStore::Prepare()) return;
  std::string ignored;
  engine::FileSystem::WriteFileAtomic(TokenPath(), keystore::KeyStore::Seal(token), &ignored);
}

std::string FirebaseMessaging::RequestToken() {
  std::lock_guard lock(_mutex);
  // Scripted empty answers count as requests too. After ScriptEmptyAnswers(2), the third request
  // is the first to return a token, and the count is then 3.
  ++_requests;
  if (_emptyAnswers > 0) {
    --_emptyAnswers;
    return {};
  }
  return StoredOrNewToken();
}

void FirebaseMessaging::ScriptEmptyAnswers(int count) {
  std::lock_guard lock(_mutex);
  // Sets the remaining number rather than adding to it, so 0 ends the empty answers at once.
  _emptyAnswers = count;
}

void FirebaseMessaging::RaiseNewToken(const std::string& token) {
  std::vector<TokenHandler> handlers;
  {
    std::lock_guard lock(_mutex);
    _token = token;
    StoreToken(token);  // the next start asks for the new one, as after a refresh on a phone
    // Handlers run from a copy outside the lock, so one may call RequestToken or AddHandlers
    // without deadlock. A handler added meanwhile first hears the next event.
    handlers = _tokenHandlers;
  }
  for (const auto& handler : handlers) handler(token);
}

void FirebaseMessaging::InjectMessage(const RemoteMessage& message) {
  std::vector<MessageHandler> handlers;
  {
    std::lock_guard lock(_mutex);
    handlers = _messageHandlers;
  }
  for (const auto& handler : handlers) handler(message);
}

int FirebaseMessaging::HandlerCount() const {
  std::lock_guard lock(_mutex);
  // Counts token handlers; a registration with just a message handler does not change it.
  return static_cast<int>(_tokenHandlers.size());
}

int FirebaseMessaging::TokenRequestCount() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

void FirebaseMessaging::Reset() {
  std::lock_guard lock(_mutex);
  _tokenHandlers.clear();
  _messageHandlers.clear();
  // The sealed file is left alone, so a later request can get the same token back from it.
  _token.reset();
  _emptyAnswers = 0;
  _requests = 0;
  _newTokenAfter.reset();
  // A RaiseAfter still waiting holds the old number, finds a mismatch and raises nothing.
  ++_generation;
}

}  // namespace platform::firebase
