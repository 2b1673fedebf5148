#pragma once
// Single remote values by key, each with a default registered here. Every read asks the
// framework anew, so values follow every fetch; only the EventTimeModSetting record is cached.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/scene/Singleton.h"
#include "game/catalogue/EventTimeModSetting.h"

namespace game {

class RemoteConfigManager : public engine::Singleton<RemoteConfigManager> {
 public:
  static constexpr const char* kRateConfigDefault = R"({"gap_days":1,"last_pop_gap_days":7,"finish_games":4})";

  int GetRemoteIntValue(std::string_view key) const;
  std::string GetRemoteStringValue(std::string_view key) const;

  // The registered default of the key, else `defaultValue`.
  template <class T>
  static T GetDefaultValue(std::string_view key, T defaultValue) {
    const auto& table = Defaults();
    auto it = table.find(std::string(key));
    if (it == table.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
  }
  // The registered defaults as texts.
  static std::map<std::string, std::string> DefaultTexts();
  // Makes the defaults table, which hands each default to the framework's remote configuration as
  // its runtime default (any first read does this too).
  static void InstallDefaults() { (void)Defaults(); }

  int LevelInterstitial() const { return GetRemoteIntValue(_levelInterstitial); }
  int InterstitialColdTime() const { return GetRemoteIntValue(_interstitialColdTime); }
  std::string AppRater() const { return GetRemoteStringValue(_appRater); }
  int LevelEndSuccessNum() const { return GetRemoteIntValue(_levelEndSuccessNum); }
  int Special_Chest_Coins() const { return GetRemoteIntValue(_special_chest_coins); }
  // A remote 0 reads 6.
  int Chest_Debris() const;
  std::string shieldAnalytics() const { return GetRemoteStringValue(_shield_analytics); }
  // A failed read reads 30.
  int eventsOpen() const { return GetEventsOpen(); }
  int LimitedTimeModeAddTime() const { return GetRemoteIntValue(_limitedTimeModeAddTime); }
  std::string EventLevelDifficulty() const { return GetRemoteStringValue(_eventLevelDifficulty); }
  // Read once; an empty or refused text gives the defaults.
  const EventTimeModSetting& GetEventTimeModSetting();
  std::string NewDefaultDailyTask() const { return GetRemoteStringValue(newDefaultDailyTask); }
  std::string dailyTaskList() const { return GetRemoteStringValue(_defauDaily_task); }

  // The built-in daily-task list, the default of "new_daily_task": indented JSON rows of [id, target, coins, icon].
  static std::string DefaultDailyTasks();

  // Back to no defaults table (tests).
  static void ResetDefaults();

 private:
  using Value = std::variant<int, std::string>;
  static const std::map<std::string, Value>& Defaults();
  static void InitDefaultParams(std::map<std::string, Value>& table);
  int GetEventsOpen() const;

  std::string _levelInterstitial = "level_interstitial";
  std::string _interstitialColdTime = "interstitial_cold_time";
  std::string _appRater = "app_app_rater";
  std::string _levelEndSuccessNum = "level_end_success_num";
  std::string _special_chest_coins = "special_chest_coins";
  std::string chest_debris = "chest_debris";
  std::string _shield_analytics = "shield_analytics";
  std::string _eventsOpen = "events_open";
  std::string _limitedTimeModeAddTime = "limited_time_mode_add_time";
  std::string _eventLevelDifficulty = "event_level_difficulty";
  std::string _eventTimeModSetting = "event_time_mod_setting";
  std::string newDefaultDailyTask = "new_daily_task";
  std::string _defauDaily_task = "daily_task_V300";
  std::unique_ptr<EventTimeModSetting> eventTimeModSetting;
};

}  // namespace game
