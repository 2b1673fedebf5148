#include "platform/gamesservice/GamesService.h"

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"

namespace platform::gamesservice {
namespace {

// The run's player; kept apart from the service so a reset of the process state keeps it.
std::string& RunPlayer() {
  static std::string player;
  return player;
}

engine::Task<void> AnswerNextFrame(std::function<void(SignInStatus)> done) {
  co_await engine::NextFrame();
  if (done) done(GamesService::Instance().IsSignedIn() ? SignInStatus::Success : SignInStatus::Failed);
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GamesService::Instance().Reset(); });

// "--device games-player=ID": the games service's own key, prefixed with its name like every
// stand-in's.
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "games", {engine::DeviceSettings::Key{"player", [](std::string_view value, std::string& why) {
                if (value.size() > GamesService::kMaxPlayerIdLength) {
                  why = "a player id of at most 64 characters";
                  return false;
                }
                RunPlayer() = std::string(value);
                GamesService::Instance().SetPlayer(RunPlayer());
                return true;
              }}});

}  // namespace

GamesService& GamesService::Instance() {
  static GamesService service;
  return service;
}

void GamesService::Authenticate(std::function<void(SignInStatus)> done) { Answer(std::move(done)); }

void GamesService::ManualAuthenticate(std::function<void(SignInStatus)> done) { Answer(std::move(done)); }

void GamesService::Answer(std::function<void(SignInStatus)> done) { engine::Forget(AnswerNextFrame(std::move(done))); }

std::string GamesService::ServerAuthCode() const { return _playerId.empty() ? std::string() : "dev-auth-" + _playerId; }

void GamesService::Reset() { _playerId = RunPlayer(); }

}  // namespace platform::gamesservice
