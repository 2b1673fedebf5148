#include "platform/gamesservice/GamesService.h"

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "platform/gamesservice/GamesScreens.h"

namespace platform::gamesservice {
namespace {

// How the automatic sign-in answers when nobody is signed in yet.
enum class AutoSignIn { Success, Canceled, Error, None };

// The run's account and sign-in; kept apart from the service so a reset of the process state keeps them.
struct RunSettings {
  std::string player;
  AutoSignIn automatic = AutoSignIn::Success;
};
RunSettings& Run() {
  static RunSettings run;
  return run;
}

// The screens on the current engine; dropped (not destroyed) by a reset, whose engine may be gone.
struct Screens {
  engine::Ref<engine::GameObject> sheet;
  engine::Ref<engine::GameObject> page;
};
Screens& Shown() {
  static Screens screens;
  return screens;
}

void Post(std::function<void(SignInStatus)> done, SignInStatus status) {
  if (done) engine::PostToMain([done = std::move(done), status] { done(status); });
}

engine::Task<void> AnswerNextFrame(std::function<void(SignInStatus)> done, std::function<SignInStatus()> status) {
  co_await engine::NextFrame();
  if (done) done(status());
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GamesService::Instance().Reset(); });

// "--device games-player=ID" and "--device games-auto=success|canceled|error|none": the games
// service's own keys, prefixed with its name like every stand-in's.
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "games", {engine::DeviceSettings::Key{"player",
                                          [](std::string_view value, std::string& why) {
                                            if (value.size() > GamesService::kMaxPlayerIdLength) {
                                              why = "a player id of at most 64 characters";
                                              return false;
                                            }
                                            Run().player = std::string(value);
                                            GamesService::Instance().Reset();
                                            return true;
                                          }},
              engine::DeviceSettings::Choice("auto", {"success", "canceled", "error", "none"},
                                             [](std::string_view value) {
                                               Run().automatic = value == "success"    ? AutoSignIn::Success
                                                                 : value == "canceled" ? AutoSignIn::Canceled
                                                                 : value == "error"    ? AutoSignIn::Error
                                                                                       : AutoSignIn::None;
                                               GamesService::Instance().Reset();
                                             })});

}  // namespace

GamesService& GamesService::Instance() {
  static GamesService service;
  return service;
}

const std::string& GamesService::PlayerId() const {
  static const std::string nobody;
  return IsSignedIn() ? _playerId : nobody;
}

std::string GamesService::ServerAuthCode() const { return IsSignedIn() ? "dev-auth-" + _playerId : std::string(); }

void GamesService::Authenticate(std::function<void(SignInStatus)> done) {
  engine::Forget(AnswerNextFrame(std::move(done), [this] {
    if (IsSignedIn()) return SignInStatus::Success;
    switch (Run().automatic) {
      case AutoSignIn::Success:
        if (_playerId.empty()) return SignInStatus::Failed;
        _signedIn = true;
        return SignInStatus::Success;
      case AutoSignIn::Canceled: return SignInStatus::Canceled;
      case AutoSignIn::Error: return SignInStatus::InternalError;
      case AutoSignIn::None: break;
    }
    return SignInStatus::Failed;
  }));
}

void GamesService::ManualAuthenticate(std::function<void(SignInStatus)> done) {
  if (IsSignedIn()) {
    engine::Forget(AnswerNextFrame(std::move(done), [] { return SignInStatus::Success; }));
    return;
  }
  _waiting.push_back(std::move(done));
  ShowSignInSheet();
}

void GamesService::ShowSignInSheet() {
  if (SignInSheetShowing()) return;
  Shown().sheet = engine::Ref<engine::GameObject>(BuildSignInSheet(_playerId));
  engine::Log::Info(std::string("[GamesService] sign-in sheet shown") + (_playerId.empty() ? " (no account)" : ""));
}

void GamesService::AnswerSignIn(bool signIn) {
  if (!SignInSheetShowing()) return;
  if (engine::GameObject* sheet = Shown().sheet.Get()) engine::Destroy(sheet);
  Shown().sheet = nullptr;
  SignInStatus status = SignInStatus::Failed;
  if (_playerId.empty()) {
    status = SignInStatus::Failed;  // nobody to sign in: the sheet only said so
  } else if (signIn) {
    _signedIn = true;
    status = SignInStatus::Success;
  } else {
    status = SignInStatus::Canceled;
  }
  engine::Log::Info(std::string("[GamesService] sign-in ") + (status == SignInStatus::Success ? "succeeded" : "not made"));
  auto waiting = std::move(_waiting);
  _waiting.clear();
  for (auto& done : waiting) Post(std::move(done), status);
}

void GamesService::ShowAchievements(std::vector<AchievementProgress> progress) {
  _progress = std::move(progress);
  if (IsSignedIn()) {
    OpenPage();
    return;
  }
  ManualAuthenticate([this](SignInStatus status) {
    if (status == SignInStatus::Success) OpenPage();
  });
}

void GamesService::OpenPage() {
  if (AchievementsShowing()) return;
  Shown().page = engine::Ref<engine::GameObject>(BuildAchievementsPage(_progress));
  engine::Log::Info("[GamesService] achievements page shown");
}

bool GamesService::SignInSheetShowing() const { return Shown().sheet.Get() != nullptr; }

bool GamesService::AchievementsShowing() const { return Shown().page.Get() != nullptr; }

void GamesService::CloseAchievements() {
  if (engine::GameObject* page = Shown().page.Get()) engine::Destroy(page);
  Shown().page = nullptr;
}

void GamesService::SetPlayer(std::string playerId) {
  _playerId = std::move(playerId);
  _signedIn = !_playerId.empty();
}

void GamesService::Reset() {
  _playerId = Run().player;
  _signedIn = !_playerId.empty() && Run().automatic == AutoSignIn::Success;
  _waiting.clear();
  _progress.clear();
  Shown() = {};
}

}  // namespace platform::gamesservice
