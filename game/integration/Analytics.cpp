#include "game/integration/Analytics.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {

struct State {
  bool inited = false;
  std::vector<Analytics::ScreenReport> screens;
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<std::string> events;
};


State& Current() {
  static State state;
  return state;
}

void LogEvent(std::string name) {
  State& state = Current();
  if (!state.inited) return;
  SPOTDIFF_LOG("Analytics", "event " + name);
  state.events.push_back(std::move(name));
}

}  // namespace

void Analytics::InitAnalytics() { Current().inited = true; }

bool Analytics::IsInited() { return Current().inited; }

void Analytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
  if (screenName.empty() || screenClass.empty()) return;
  State& state = Current();
  if (!state.inited) return;
  state.screens.push_back({std::string(screenName), std::string(screenClass)});
  SPOTDIFF_LOG("Analytics", "screen_view " + std::string(screenName) + " (" + std::string(screenClass) + ")");
}

const std::vector<Analytics::ScreenReport>& Analytics::ScreenReports() { return Current().screens; }

void Analytics::SetUserProperty(std::string_view key, std::string_view value) {
  SPOTDIFF_LOG("Analytics", "user property " + std::string(key) + " = " + std::string(value));
  State& state = Current();
  if (!state.inited) return;
  state.properties.emplace_back(std::string(key), std::string(value));
}

const std::vector<std::pair<std::string, std::string>>& Analytics::UserProperties() { return Current().properties; }

void Analytics::TutorialBegin() { LogEvent("tutorial_begin"); }

void Analytics::SpecialImp() { LogEvent("special_imp"); }

const std::vector<std::string>& Analytics::Events() { return Current().events; }

void Analytics::Reset() { Current() = State{}; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Analytics::Reset(); });
}  // namespace

}  // namespace game
