/*
 * Turns game actions into named events with typed parameters, writes them to the log and hands
 * them to the SDK. The public calls mostly build a parameter list and pass it to LogEvent, which
 * applies holding, the shield list and the init check in one place. Screen views and user
 * properties go their own way to the SDK, so an open HeldEvents does not delay them. What passes
 * the checks is also kept in one shared State, which the accessors expose and Reset empties.
 * InitAnalytics has to run first: whatever is reported before it is neither recorded nor sent
 * later, though events and user properties still show in the log.
 */
#include "game/integration/Analytics.h"

#include <optional>
#include <variant>

#include "engine/storage/Json.h"
#include "game/foundation/GameLog.h"
#include "game/integration/IntegrationHooks.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/analytics/MavoAnalytics.h"

namespace game {
namespace {

using mavo::sdk::framework::ObjectMap;
using mavo::sdk::framework::ObjectValue;

constexpr const char* TAG = "[AAA]";

// One event parameter: a text or a whole number, sent typed.
struct Param {
  Param(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
  Param(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
  // The casts name the exact variant alternative. long long and int64_t can be different types on
  // some platforms, so the 64-bit constructor must not rely on them being the same.
  Param(std::string k, int v) : key(std::move(k)), value(static_cast<int32_t>(v)) {}
  Param(std::string k, long long v) : key(std::move(k)), value(static_cast<int64_t>(v)) {}
  std::string key;
  ObjectValue value;
};
using Params = std::vector<Param>;

// The text form kept in event reports, so the number 3 reads back as "3". An alternative that
// Param never produces gives an empty text.
std::string TextOf(const ObjectValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  return {};
}

struct State {
  bool inited = false;
  std::vector<Analytics::ScreenReport> screens;
  // A history, not a map: setting a key again appends another pair, and the latest pair for a key
  // is the current value.
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<std::string> events;
  std::vector<Analytics::EventReport> reports;
  // The shield list of the current remote value, parsed once per value.
  std::optional<std::string> shieldText;
  std::vector<std::string> shielded;
  int holdDepth = 0;  // open HeldEvents
  // Events waiting for the outermost HeldEvents to end, in the order they were logged.
  std::vector<std::pair<std::string, Params>> held;
};

// Built on the first call, so it is usable even from code that runs during static initialisation.
// There is no lock around its use.
State& Current() {
  static State state;
  return state;
}

// The common way out for events. Holding comes first, then the log line, then the shield and init
// checks, so the log also shows events that are not sent.
void LogEvent(std::string name, Params parameters = {}) {
  // The whole event is put aside, log line included. Shielding and init are judged when it is
  // released, not when it was logged.
  if (Current().holdDepth > 0) {
    Current().held.emplace_back(std::move(name), std::move(parameters));
    return;
  }
  std::string line = std::string(TAG) + " eventName:" + name;
  if (!parameters.empty()) {
    engine::Json json = engine::Json::object();
    // Goes through the variant by type so that numbers stay numbers in the logged JSON instead of
    // becoming quoted text.
    for (const auto& p : parameters) {
      if (const auto* s = std::get_if<std::string>(&p.value)) json[p.key] = *s;
      else if (const auto* i = std::get_if<int32_t>(&p.value)) json[p.key] = *i;
      else if (const auto* l = std::get_if<int64_t>(&p.value)) json[p.key] = *l;
    }
    line += " | data:<color=#00ffff>" + engine::DumpJson(json) + "</color>";
  }
  GameLog::Log(line);
  State& state = Current();
  if (Analytics::IsShieldPoint(name) || !state.inited) return;
  // Copied here because the name is still needed for the SDK call and is moved into the report
  // only at the end.
  state.events.push_back(name);
  ObjectMap data;
  std::vector<std::pair<std::string, std::string>> texts;
  // Two forms of the same parameters: typed values for the SDK, and texts in their original order
  // for the report.
  for (const auto& p : parameters) {
    data[p.key] = p.value;
    texts.emplace_back(p.key, TextOf(p.value));
  }
  // An event without parameters passes a null pointer rather than an empty map. The map is a
  // local, so the pointer is good only for the duration of this call.
  mavo::sdk::framework::LegacySDKProxy::LogEvent(name, parameters.empty() ? nullptr : &data, nullptr, -1);
  state.reports.push_back({std::move(name), std::move(texts)});
}

// Both currency events carry the same five parameters but list them in a different order, and the
// report keeps that order. The level name comes from preferences, with "no_start" standing in
// while none is stored.
void LogCurrency(const char* event, std::string_view category, int amount, int balance) {
  std::string levelName = engine::Preferences::Instance().GetString(Analytics::kLastLevelNameKey, "");
  if (levelName.empty()) levelName = "no_start";
  Params parameters;
  // Wrapped in a view to compare the characters; comparing the bare pointers would only tell
  // whether they are the same address.
  if (std::string_view(event) == "earn_virtual_currency") {
    parameters = {{"virtual_currency_name", "coin"},
                  {"value", amount},
                  {"item_category", std::string(category)},
                  {"balance", balance},
                  {"level_name", std::move(levelName)}};
  } else {
    parameters = {{"item_category", std::string(category)},
                  {"value", amount},
                  {"virtual_currency_name", "coin"},
                  {"level_name", std::move(levelName)},
                  {"balance", balance}};
  }
  LogEvent(event, std::move(parameters));
}

}  // namespace

// Stays set until Reset. Calling it again changes nothing.
void Analytics::InitAnalytics() { Current().inited = true; }

bool Analytics::IsInited() { return Current().inited; }

// Recorded among the screens, not among the events, though the shield list can still switch it off
// under the name "screen_view". The SDK receives the name alone; the class goes only into the
// record and the log.
void Analytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
  if (screenName.empty() || screenClass.empty() || IsShieldPoint("screen_view")) return;
  State& state = Current();
  if (!state.inited) return;
  state.screens.push_back({std::string(screenName), std::string(screenClass)});
  mavo::sdk::framework::MavoAnalytics::Instance().SetScreen(screenName);
  SPOTDIFF_LOG("Analytics", "screen_view " + std::string(screenName) + " (" + std::string(screenClass) + ")");
}

// Asks for the remote text on each call but parses it only when it differs from the last one, so a
// changed value takes effect at the next event. Names must match exactly. For example,
// ["rate_imp","level_hint"] shields those two, while ["rate_imp",3] shields nothing, because one
// entry that is not a string rejects the whole list.
bool Analytics::IsShieldPoint(std::string_view name) {
  State& state = Current();
  const std::string text = IntegrationHooks::ShieldAnalytics();
  // The optional starts unset, which differs from an empty text, so the first call always fills
  // the cache.
  if (!state.shieldText || *state.shieldText != text) {
    // Stored before parsing, so a malformed value is warned about once and not again at each
    // event.
    state.shieldText = text;
    state.shielded.clear();
    // An empty text means no list and is accepted without a warning.
    if (!text.empty()) {
      const std::optional<engine::Json> list = engine::ParseJson(text);
      bool valid = list && list->is_array();
      if (valid) {
        // Checks every entry before any is stored, so a bad list never ends up half applied.
        for (const auto& item : *list) valid = valid && item.is_string();
      }
      if (valid) {
        for (const auto& item : *list) state.shielded.push_back(item.get<std::string>());
      } else {
        GameLog::LogWarning(std::string(TAG) + " shield_analytics is not a list of event names; nothing is shielded: " +
                            text.substr(0, 200));
      }
    }
  }
  for (const auto& shielded : state.shielded) {
    if (shielded == name) return true;
  }
  return false;
}

const std::vector<Analytics::ScreenReport>& Analytics::ScreenReports() { return Current().screens; }

// Sends the player's current figures as user properties; does nothing without a player. The first
// one is the level minus one, so a player at level 5 is reported as "4".
void Analytics::ReportUserProperty(bool customLogEvent) {
  const auto player = IntegrationHooks::Player();
  if (!player) return;
  SetUserProperty("b_level", std::to_string(player->level - 1));
  SetUserProperty("b_play", std::to_string(player->playLevel));
  engine::Preferences& prefs = engine::Preferences::Instance();
  // Reports the starting 10 coins as earned, at most once while the flag stays in preferences.
  // Reset clears only the in-memory state, so it does not make this run again.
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

// The shield list is not consulted here; it applies to events and screen views only.
void Analytics::SetUserProperty(std::string_view key, std::string_view value) {
  GameLog::Log(std::string(TAG) + " SetUserProperty:[key:" + std::string(key) + ",value:<color=#00ffff>" +
               std::string(value) + "</color>]");
  State& state = Current();
  if (!state.inited) return;
  state.properties.emplace_back(std::string(key), std::string(value));
  mavo::sdk::framework::LegacySDKProxy::SetUserProperty(key, value);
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
  LogEvent("daily_task_item_clk", {{"item_category", std::string(buttonType)}, {"item_name", taskId}});
}

void Analytics::EventIconClick(std::string_view eventId) {
  LogEvent("event_icon_click", {{"item_category", std::string(eventId)}});
}
void Analytics::EventImp(EventFrom from, std::string_view eventId) {
  // Indexed by the numeric value of EventFrom, so the order here must follow the enum: value 2
  // gives "event_list". A value past the end gives an empty name instead of reading outside the
  // table.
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
// Cards count from 1: card 2 is sent as "two", while 0 or 4 gives an empty item_name.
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
                            {"item_name", chestId},
                            {"reward_coin", coins}});
}

void Analytics::LevelUp(int grade) { LogEvent("level_up", {{"level", grade}}); }

void Analytics::GloryImp(int grade) { LogEvent("glory_imp", {{"item_name", grade}}); }

// The grade goes out twice, as a number in item_name and as text in achievement_id: grade 4 gives
// 4 and "4".
void Analytics::GloryUnlockAchievement(int grade) {
  LogEvent("unlock_achievement", {{"item_name", grade}, {"achievement_id", std::to_string(grade)}});
}

// A reference to the live list, not a snapshot: later events extend it and may move its elements,
// and Reset empties it.
const std::vector<std::string>& Analytics::Events() { return Current().events; }

const std::vector<Analytics::EventReport>& Analytics::EventReports() { return Current().reports; }

void Analytics::EarnVirtualCurrency(std::string_view category, int amount, int balance) {
  LogCurrency("earn_virtual_currency", category, amount, balance);
}

void Analytics::SpendVirtualCurrency(std::string_view category, int amount, int balance) {
  LogCurrency("spend_virtual_currency", category, amount, balance);
}

namespace {

// The difficulty is a pointer so that a level without one leaves the parameter out, while a
// difficulty of 0 is still sent.
void LevelStartEvent(std::string_view category, std::string_view itemId, std::string_view startType,
                     std::string_view levelName, int level, int coin, int playCount, const int* difficulty) {
  Params parameters = {
      {"level", level},       {"level_name", std::string(levelName)},
      {"item_category", std::string(category)}, {"start_type", std::string(startType)},
      {"item_id", std::string(itemId)},       {"coin", coin},
      {"play_count", playCount}};
  if (difficulty) parameters.emplace_back("difficulty", *difficulty);
  LogEvent("level_start", std::move(parameters));
}

// Logs up to three events in a fixed order: level_first_end for a won level 1, level_end in every
// case, then a numbered success event while the limit is not reached.
void LevelEndEvents(std::string_view category, std::string_view itemId, std::string_view levelName, int level,
                    ExitType exitType, int duration, int hintCount, int zoom, int revive, const int* difficulty) {
  const std::string result = ToString(exitType);
  // Widened before multiplying. A duration of 90 becomes 90000, and one of 3000000 becomes
  // 3000000000, which would overflow a 32-bit int.
  const long long ms = static_cast<long long>(duration) * 1000;
  if (level == 1 && exitType == ExitType::success) {
    LogEvent("level_first_end", {{"item_category", std::string(category)},
                                 {"item_id", std::string(itemId)},
                                 {"level_name", std::string(levelName)},
                                 {"success", "true"},
                                 {"result", result},
                                 {"duration", ms},
                                 {"hint_cnt", hintCount},
                                 {"zoom", zoom}});
  }
  Params parameters = {
      {"item_category", std::string(category)}, {"item_id", std::string(itemId)},
      {"level_name", std::string(levelName)},   {"level", level},
      {"result", result},                       {"duration", ms},
      {"level_duration", ms},                   {"hint_cnt", hintCount},
      {"zoom", zoom},           {"revive", revive}};
  if (difficulty) parameters.emplace_back("difficulty", *difficulty);
  LogEvent("level_end", std::move(parameters));
  // Must stay after level_end, which is due for every result. Checking init here keeps the stored
  // count from moving on for events LogEvent would drop.
  if (exitType != ExitType::success || !Current().inited) return;
  const int sent = IntegrationHooks::LevelEndSuccessCount();
  if (sent >= IntegrationHooks::LevelEndSuccessNum()) return;
  // The count is the number of successes already numbered. With a limit of 3 and a count of 2,
  // this win stores 3 and logs level_end_success_3; the next win stops at the check above. The
  // count also moves on when the event is held or shielded, since LogEvent decides that
  // afterwards.
  IntegrationHooks::SetLevelEndSuccessCount(sent + 1);
  Params numbered = {{"item_category", std::string(category)},
                                                               {"item_id", std::string(itemId)}};
  if (difficulty) numbered.emplace_back("difficulty", *difficulty);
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

// Scales the duration by 1000 in 64 bits, as the level end events do.
void Analytics::PictureEnd(std::string_view pictureId, bool success, int duration) {
  LogEvent("picture_end", {{"item_id", std::string(pictureId)},
                           {"success", success ? "true" : "false"},
                           {"duration", static_cast<long long>(duration) * 1000}});
}

void Analytics::LevelHint(std::string_view category, std::string_view itemId, std::string_view levelName,
                          int remainDiff, int remainTime) {
  LogEvent("level_hint", {{"item_category", std::string(category)},
                          {"item_id", std::string(itemId)},
                          {"level_name", std::string(levelName)},
                          {"remain_diff", remainDiff},
                          {"remain_time", remainTime}});
}

void Analytics::LevelScale(std::string_view category, std::string_view itemId, std::string_view levelName,
                           int level) {
  LogEvent("level_scale", {{"item_category", std::string(category)},
                           {"item_id", std::string(itemId)},
                           {"level_name", std::string(levelName)},
                           {"level", level}});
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
  LogEvent("collection_buy", {{"item_id", std::string(collectionId)}, {"price", price}});
}

// The first parameter with that key, as text. A missing key and an empty value both give an empty
// string.
std::string Analytics::ParameterOf(const EventReport& report, std::string_view key) {
  for (const auto& [name, value] : report.parameters)
    if (name == key) return value;
  return {};
}

// Drops everything at once: the records, the parsed shield list, held events, the hold depth and
// the init flag. InitAnalytics must be called again before anything is sent.
void Analytics::Reset() { Current() = State{}; }

// Holds can be nested; only the end of the outermost one releases the events.
Analytics::HeldEvents::HeldEvents() { ++Current().holdDepth; }

Analytics::HeldEvents::~HeldEvents() {
  State& state = Current();
  // A reset in between already dropped what was held.
  if (state.holdDepth == 0 || --state.holdDepth > 0) return;
  // Taken out of the state before replaying, so the loop does not walk a list that LogEvent could
  // add to. The depth is already 0 here, so each event goes straight through, in the order it was
  // logged.
  auto held = std::move(state.held);
  state.held.clear();
  for (auto& [name, parameters] : held) LogEvent(std::move(name), std::move(parameters));
}

namespace {
// The variable exists for its initialiser, which registers the reset during static initialisation;
// nothing reads the value.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Analytics::Reset(); });
}  // namespace

}  // namespace game
