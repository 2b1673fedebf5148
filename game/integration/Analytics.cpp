#include "game/integration/Analytics.h"

#include "game/foundation/GameLog.h"

namespace game {
namespace {

struct State {
  bool inited = false;
  std::vector<Analytics::ScreenReport> screens;
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

void Analytics::InitAnalytics() { Current().inited = true; }

bool Analytics::IsInited() { return Current().inited; }

void Analytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
  if (screenName.empty() || screenClass.empty()) return;
  State& state = Current();
  if (!state.inited) return;
  state.screens.push_back({std::string(screenName), std::string(screenClass)});
  GameLog::Log("Analytics", "screen_view " + std::string(screenName) + " (" + std::string(screenClass) + ")");
}

const std::vector<Analytics::ScreenReport>& Analytics::ScreenReports() { return Current().screens; }

void Analytics::Reset() { Current() = State{}; }

}  // namespace game
