#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// The run's player; kept apart from the agent so a reset of the process state keeps it.
std::string& DevicePlayer() {
  static std::string player;
  return player;
}

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { GooglePlayGamesAuthAgent::Instance().Reset(); });

[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "games", {engine::DeviceSettings::Key{"player", [](std::string_view value, std::string& why) {
                if (value.size() > 64) {
                  why = "a player id of at most 64 characters";
                  return false;
                }
                DevicePlayer() = std::string(value);
                GooglePlayGamesAuthAgent::Instance().SetPlayer(DevicePlayer());
                return true;
              }}});

}  // namespace

GooglePlayGamesAuthAgent& GooglePlayGamesAuthAgent::Instance() {
  static GooglePlayGamesAuthAgent agent;
  return agent;
}

std::string GooglePlayGamesAuthAgent::ServerAuthCode() const {
  return _playerId.empty() ? std::string() : "dev-auth-" + _playerId;
}

engine::Task<GooglePlayGamesAuthStatus> GooglePlayGamesAuthAgent::ManualAuthenticateAsync() {
  ++_attempts;
  co_await engine::NextFrame();
  if (IsSignedIn()) co_return GooglePlayGamesAuthStatus::Success;
  Log::I("no game-service player on this device: sign-in failed", "game_service");
  co_return GooglePlayGamesAuthStatus::Failed;
}

engine::Task<GooglePlayGamesAuthStatus> GooglePlayGamesAuthAgent::AuthenticateAsync() {
  co_await engine::NextFrame();
  co_return IsSignedIn() ? GooglePlayGamesAuthStatus::Success : GooglePlayGamesAuthStatus::Failed;
}

void GooglePlayGamesAuthAgent::Reset() {
  _playerId = DevicePlayer();
  _attempts = 0;
}

}  // namespace mavo::sdk::framework::gameservices
