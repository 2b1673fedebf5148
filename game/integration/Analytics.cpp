#include "game/integration/Analytics.h"

#include "game/foundation/GameLog.h"
#include "game/integration/IntegrationHooks.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/analytics/MavoAnalytics.h"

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
  mavo::sdk::framework::ObjectMap data;
  for (const auto& [key, value] : parameters) data[key] = mavo::sdk::framework::ObjectValue(value);
  mavo::sdk::framework::LegacySDKProxy::LogEvent(name, &data);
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
  mavo::sdk::framework::MavoAnalytics::Instance().SetScreen(screenName);
  SPOTDIFF_LOG("Analytics", "screen_view " + std::string(screenName) + " (" + std::string(screenClass) + ")");
}

const std::vector<Analytics::ScreenReport>& Analytics::ScreenReports() { return Current().screens; }

void Analytics::ReportUserProperty(bool customLogEvent) {
  const auto player = IntegrationHooks::Player();
  if (!player) return;
  SetUserProperty("b_level", std::to_string(player->level - 1));
  SetUserProperty("b_play", std::to_string(player->playLevel));
  engine::Preferences& prefs = engine::Preferences::Instance();
  if (customLogEvent && player->level <= 1 && prefs.GetInt("PLAYER_DEFAULT_COIN_NUM", 0) != 1) {
    EarnVirtualCurrency("Idle", 10, 10);
    prefs.SetInt("PLAYER_DEFAULT_COIN_NUM", 1);
  }
  SetUserProperty("coin", std::to_string(player->gold));
  SetUserProperty("iap_coin", std::to_string(player->iapCoin));
  SetUserProperty("noniap_coin", std::to_string(player->noniapCoin));
  SetUserProperty("is_iap_user", player->hasBuyProp ? "true" : "false");
  SetUserProperty("no_ads", player->noAds ? "true" : "false");
}

void Analytics::SetUserProperty(std::string_view key, std::string_view value) {
  SPOTDIFF_LOG("Analytics", "user property " + std::string(key) + " = " + std::string(value));
  State& state = Current();
  if (!state.inited) return;
  state.properties.emplace_back(std::string(key), std::string(value));
}

const std::vector<std::pair<std::string, std::string>>& Analytics::UserProperties() { return Current().properties; }

void Analytics::TutorialBegin() { LogEvent("tutorial_begin"); }
void Analytics::TutorialComplete() { LogEvent("tutorial_complete"); }

void Analytics::SpecialImp() { LogEvent("special_imp"); }
void Analytics::SettingImp() { LogEvent("setting_imp"); }

void Analytics::RankImp(RankType type, std::string_view rankText) {
  LogEvent("rank_imp", {{"item_category", type == RankType::World ? "World" : "Country"},
                        {"item_name", std::string(rankText)}});
}
void Analytics::RateImp() { LogEvent("rate_imp"); }
void Analytics::DailyTaskImp() { LogEvent("daily_task_imp"); }
void Analytics::DailyTaskItemClk(std::string_view buttonType, int taskId) {
  LogEvent("daily_task_item_clk", {{"item_category", std::string(buttonType)}, {"item_name", std::to_string(taskId)}});
}

void Analytics::EventIconClick(std::string_view eventId) {
  LogEvent("event_icon_click", {{"item_category", std::string(eventId)}});
}
void Analytics::EventImp(EventFrom from, std::string_view eventId) {
  static constexpr const char* kNames[] = {"popup", "promo", "event_list", "icon", "task"};
  const auto index = static_cast<std::size_t>(from);
  LogEvent("event_imp", {{"item_name", index < std::size(kNames) ? kNames[index] : ""},
                         {"item_category", std::string(eventId)}});
}
void Analytics::EventStart(std::string_view eventId) { LogEvent("event_start", {{"item_category", std::string(eventId)}}); }
void Analytics::EventIntroShow(int /*showType*/, std::string_view eventName) {
  LogEvent("event_intro_show", {{"item_category", std::string(eventName)}});
}
void Analytics::EventIntroVanish(CloseType type, std::string_view eventId) {
  LogEvent("event_intro_vanish", {{"item_name", type == CloseType::close ? "close" : "continue"},
                                  {"item_category", std::string(eventId)}});
}
void Analytics::EventReward(std::string_view eventId, int card) {
  static constexpr const char* kCards[] = {"one", "two", "three"};
  LogEvent("event_reward", {{"item_category", std::string(eventId)},
                            {"item_name", card >= 1 && card <= 3 ? kCards[card - 1] : ""}});
}
void Analytics::EventComplete(std::string_view eventName) {
  LogEvent("event_complete", {{"item_name", std::string(eventName)}});
}
void Analytics::EventAwardImp(std::string_view from) { LogEvent("award_imp", {{"item_category", std::string(from)}}); }
void Analytics::EventHelpImp() { LogEvent("help_imp"); }

void Analytics::RateNow(int stars) { LogEvent("rate_now", {{"item_category", std::to_string(stars)}}); }

void Analytics::ChestReward(int chestId, bool clickedAd, int coins) {
  LogEvent("chest_reward", {{"item_category", clickedAd ? "1" : "0"},
                            {"item_name", std::to_string(chestId)},
                            {"reward_coin", std::to_string(coins)}});
}

void Analytics::LevelUp(int grade) { LogEvent("level_up", {{"level", std::to_string(grade)}}); }

void Analytics::GloryImp(int grade) { LogEvent("glory_imp", {{"item_name", std::to_string(grade)}}); }

void Analytics::GloryUnlockAchievement(int grade) {
  LogEvent("unlock_achievement", {{"item_name", std::to_string(grade)}, {"achievement_id", std::to_string(grade)}});
}

const std::vector<std::string>& Analytics::Events() { return Current().events; }

const std::vector<Analytics::EventReport>& Analytics::EventReports() { return Current().reports; }

void Analytics::EarnVirtualCurrency(std::string_view category, int amount, int balance) {
  LogCurrency("earn_virtual_currency", category, amount, balance);
}

void Analytics::SpendVirtualCurrency(std::string_view category, int amount, int balance) {
  LogCurrency("spend_virtual_currency", category, amount, balance);
}

namespace {

void LevelStartEvent(std::string_view category, std::string_view itemId, std::string_view startType,
                     std::string_view levelName, int level, int coin, int playCount, const int* difficulty) {
  std::vector<std::pair<std::string, std::string>> parameters = {
      {"level", std::to_string(level)},       {"level_name", std::string(levelName)},
      {"item_category", std::string(category)}, {"start_type", std::string(startType)},
      {"item_id", std::string(itemId)},       {"coin", std::to_string(coin)},
      {"play_count", std::to_string(playCount)}};
  if (difficulty) parameters.emplace_back("difficulty", std::to_string(*difficulty));
  LogEvent("level_start", std::move(parameters));
}

void LevelEndEvents(std::string_view category, std::string_view itemId, std::string_view levelName, int level,
                    ExitType exitType, int duration, int hintCount, int zoom, int revive, const int* difficulty) {
  const std::string result = ToString(exitType);
  const std::string ms = std::to_string(static_cast<long long>(duration) * 1000);
  if (level == 1 && exitType == ExitType::success) {
    LogEvent("level_first_end", {{"item_category", std::string(category)},
                                 {"item_id", std::string(itemId)},
                                 {"level_name", std::string(levelName)},
                                 {"success", "true"},
                                 {"result", result},
                                 {"duration", ms},
                                 {"hint_cnt", std::to_string(hintCount)},
                                 {"zoom", std::to_string(zoom)}});
  }
  std::vector<std::pair<std::string, std::string>> parameters = {
      {"item_category", std::string(category)}, {"item_id", std::string(itemId)},
      {"level_name", std::string(levelName)},   {"level", std::to_string(level)},
      {"result", result},                       {"duration", ms},
      {"level_duration", ms},                   {"hint_cnt", std::to_string(hintCount)},
      {"zoom", std::to_string(zoom)},           {"revive", std::to_string(revive)}};
  if (difficulty) parameters.emplace_back("difficulty", std::to_string(*difficulty));
  LogEvent("level_end", std::move(parameters));
  if (exitType != ExitType::success || !Current().inited) return;
  const int sent = IntegrationHooks::LevelEndSuccessCount();
  if (sent >= IntegrationHooks::LevelEndSuccessNum()) return;
  IntegrationHooks::SetLevelEndSuccessCount(sent + 1);
  std::vector<std::pair<std::string, std::string>> numbered = {{"item_category", std::string(category)},
                                                               {"item_id", std::string(itemId)}};
  if (difficulty) numbered.emplace_back("difficulty", std::to_string(*difficulty));
  LogEvent("level_end_success_" + std::to_string(sent + 1), std::move(numbered));
}

}  // namespace

void Analytics::MainLevelStart(std::string_view category, std::string_view itemId, std::string_view startType, bool,
                               std::string_view levelName, int level, int coin, int playCount, int difficulty) {
  LevelStartEvent(category, itemId, startType, levelName, level, coin, playCount, &difficulty);
}

void Analytics::LevelStart(std::string_view category, std::string_view itemId, std::string_view startType, bool,
                           std::string_view levelName, int level, int coin, int playCount) {
  LevelStartEvent(category, itemId, startType, levelName, level, coin, playCount, nullptr);
}

void Analytics::MainLevelEnd(std::string_view category, std::string_view itemId, std::string_view levelName,
                             int level, ExitType exitType, int duration, int hintCount, int zoom, int revive,
                             int difficulty) {
  LevelEndEvents(category, itemId, levelName, level, exitType, duration, hintCount, zoom, revive, &difficulty);
}

void Analytics::LevelEnd(std::string_view category, std::string_view itemId, std::string_view levelName, int level,
                         ExitType exitType, int duration, int hintCount, int zoom, int revive) {
  LevelEndEvents(category, itemId, levelName, level, exitType, duration, hintCount, zoom, revive, nullptr);
}

void Analytics::PictureStart(std::string_view pictureId) { LogEvent("picture_start", {{"item_id", std::string(pictureId)}}); }

void Analytics::PictureEnd(std::string_view pictureId, bool success, int duration) {
  LogEvent("picture_end", {{"item_id", std::string(pictureId)},
                           {"success", success ? "true" : "false"},
                           {"duration", std::to_string(static_cast<long long>(duration) * 1000)}});
}

void Analytics::LevelHint(std::string_view category, std::string_view itemId, std::string_view levelName,
                          int remainDiff, int remainTime) {
  LogEvent("level_hint", {{"item_category", std::string(category)},
                          {"item_id", std::string(itemId)},
                          {"level_name", std::string(levelName)},
                          {"remain_diff", std::to_string(remainDiff)},
                          {"remain_time", std::to_string(remainTime)}});
}

void Analytics::LevelScale(std::string_view category, std::string_view itemId, std::string_view levelName,
                           int level) {
  LogEvent("level_scale", {{"item_category", std::string(category)},
                           {"item_id", std::string(itemId)},
                           {"level_name", std::string(levelName)},
                           {"level", std::to_string(level)}});
}

void Analytics::ADRadsLoadCancel(std::string_view category) {
  LogEvent("rads_load_cancel", {{"item_category", std::string(category)}});
}

void Analytics::SpecialAwardImp(std::string_view itemId, std::string_view levelName, bool rewarded) {
  LogEvent("special_award_imp", {{"item_id", std::string(itemId)},
                                 {"level_name", std::string(levelName)},
                                 {"item_name", rewarded ? "1" : "0"}});
}

void Analytics::AtlasAwardImp(std::string_view itemId, std::string_view levelName, bool rewarded) {
  LogEvent("atlas_award_imp", {{"item_id", std::string(itemId)},
                               {"level_name", std::string(levelName)},
                               {"item_name", rewarded ? "1" : "0"}});
}

void Analytics::CollectionListImp() { LogEvent("collection_list_imp"); }

void Analytics::BuyConfirmImp(std::string_view collectionId) {
  LogEvent("buy_confirm_imp", {{"item_id", std::string(collectionId)}});
}

void Analytics::CollectionBuy(std::string_view collectionId, int price) {
  LogEvent("collection_buy", {{"item_id", std::string(collectionId)}, {"price", std::to_string(price)}});
}

std::string Analytics::ParameterOf(const EventReport& report, std::string_view key) {
  for (const auto& [name, value] : report.parameters)
    if (name == key) return value;
  return {};
}

void Analytics::Reset() { Current() = State{}; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Analytics::Reset(); });
}  // namespace

}  // namespace game
