#include "game/integration/Analytics.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Preferences.h"

namespace game {
namespace {

struct State {
  bool inited = false;
  std::vector<Analytics::ScreenReport> screens;
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<std::string> events;
  std::vector<Analytics::EventReport> reports;
};


State& Current() {
  static State state;
  return state;
}

void LogEvent(std::string name, std::vector<std::pair<std::string, std::string>> parameters = {}) {
  State& state = Current();
  if (!state.inited) return;
  std::string line = "event " + name;
  for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
  SPOTDIFF_LOG("Analytics", line);
  state.events.push_back(name);
  state.reports.push_back({std::move(name), std::move(parameters)});
}

void LogCurrency(const char* event, std::string_view category, int amount, int balance) {
  std::string levelName = engine::Preferences::Instance().GetString(Analytics::kLastLevelNameKey, "");
  if (levelName.empty()) levelName = "no_start";
  LogEvent(event, {{"virtual_currency_name", "coin"},
                   {"value", std::to_string(amount)},
                   {"item_category", std::string(category)},
                   {"balance", std::to_string(balance)},
                   {"level_name", std::move(levelName)}});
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
void Analytics::SettingImp() { LogEvent("setting_imp"); }

void Analytics::RateImp() { LogEvent("rate_imp"); }

void Analytics::RateNow(int stars) { LogEvent("rate_now", {{"item_category", std::to_string(stars)}}); }

const std::vector<std::string>& Analytics::Events() { return Current().events; }

const std::vector<Analytics::EventReport>& Analytics::EventReports() { return Current().reports; }

void Analytics::EarnVirtualCurrency(std::string_view category, int amount, int balance) {
  LogCurrency("earn_virtual_currency", category, amount, balance);
}

void Analytics::SpendVirtualCurrency(std::string_view category, int amount, int balance) {
  LogCurrency("spend_virtual_currency", category, amount, balance);
}

void Analytics::Reset() { Current() = State{}; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Analytics::Reset(); });
}  // namespace

}  // namespace game
