/*
 * Answers configuration reads through the framework, backed by a table of built-in defaults that
 * is made on first use. Making the table also registers its entries with the framework, which is
 * why reads go through GetDefaultValue before they ask for the remote value. The event time
 * setting is the exception to fresh reads: it is parsed once and kept. ResetDefaults drops the
 * table, and the next read makes and registers it again.
 */
#include "game/catalogue/RemoteConfigManager.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/appspec/RemoteConfigSpec.h"

namespace game {

namespace {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::RemoteConfigSpec;

// A function-local static exists from the first call on, even when that call comes during static
// initialisation. Null means that no table has been made yet.
std::unique_ptr<std::map<std::string, std::variant<int, std::string>>>& Table() {
  static std::unique_ptr<std::map<std::string, std::variant<int, std::string>>> table;
  return table;
}

// Runs during static initialisation for its side effect; the bool only gives the call a place to
// stand.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RemoteConfigManager::ResetDefaults(); });

}  // namespace

const std::map<std::string, RemoteConfigManager::Value>& RemoteConfigManager::Defaults() {
  auto& table = Table();
  if (!table) {
    table = std::make_unique<std::map<std::string, Value>>();
    InitDefaultParams(*table);
    // The framework answers a key none of its values hold with these (its reads ignore the
    // defaults handed to them).
    for (const auto& [key, value] : *table) {
      if (const int* number = std::get_if<int>(&value)) {
        RemoteConfigSpec::RegisterRuntimeDefaultValue(key, *number);
      } else {
        RemoteConfigSpec::RegisterRuntimeDefaultValue(key, std::get<std::string>(value));
      }
    }
  }
  return *table;
}

// The type stored here must match the getter used for the key: GetDefaultValue<int> on a text
// entry, or the reverse, ignores the entry and returns the caller's fallback. Keys left out, such
// as "shield_analytics", fall back to empty text.
void RemoteConfigManager::InitDefaultParams(std::map<std::string, Value>& table) {
  table["level_interstitial"] = 10;
  table["interstitial_cold_time"] = 120;
  table["app_app_rater"] = std::string(kRateConfigDefault);
  table["level_end_success_num"] = 100;
  table["new_daily_task"] = DefaultDailyTasks();
  table["events_open"] = 30;
  table["limited_time_mode_add_time"] = 30;
  table["special_chest_coins"] = 30;
  table["chest_debris"] = 9;
}

// Numbers are written as text too, so whoever reads the rows has to convert target and coins.
std::string RemoteConfigManager::DefaultDailyTasks() {
  const engine::Json rows = engine::Json::array({
      {"1", "1", "2", "Daily_icon_login.png"},
      {"4", "1", "20", "Daily_icon_ad.png"},
      {"8", "5", "2", "Daily_icon_level.png"},
      {"8", "10", "3", "Daily_icon_level.png"},
      {"8", "20", "15", "Daily_icon_level.png"},
      {"2", "5", "10", "Daily_icon_hints.png"},
      {"5", "5", "5", "Daily_icon_events.png"},
  });
  return rows.dump(2);
}

void RemoteConfigManager::ResetDefaults() { Table().reset(); }

std::map<std::string, std::string> RemoteConfigManager::DefaultTexts() {
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : Defaults()) {
    // Numbers become decimal text, so 120 turns into "120"; texts pass unchanged.
    texts[key] = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value)) : std::get<std::string>(value);
  }
  return texts;
}

int RemoteConfigManager::GetRemoteIntValue(std::string_view key) const {
  // The default is an argument, so it is worked out before the call; on a first read this makes
  // and registers the table before the framework is asked.
  return LegacySDKProxy::GetRemoteInt(key, GetDefaultValue<int>(key, 0));
}

std::string RemoteConfigManager::GetRemoteStringValue(std::string_view key) const {
  return LegacySDKProxy::GetRemoteString(key, GetDefaultValue<std::string>(key, std::string()));
}

int RemoteConfigManager::Chest_Debris() const {
  const int value = GetRemoteIntValue(chest_debris);
  // Two fallbacks meet here: the registered default of 9 stands in for a value that is not set,
  // while a value of 0 becomes 6. A value of 4 stays 4.
  return value == 0 ? 6 : value;
}

int RemoteConfigManager::GetEventsOpen() const {
  try {
    return GetRemoteIntValue(_eventsOpen);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("events_open: ") + e.what());
    // The same number as the registered default of "events_open"; change both together.
    return 30;
  }
}

// Either outcome fills the cache, the built-in defaults included, so an empty or refused text at
// the first call settles the answer and a text fetched later is not looked at. The returned
// reference points at the cached object.
const EventTimeModSetting& RemoteConfigManager::GetEventTimeModSetting() {
  if (eventTimeModSetting) return *eventTimeModSetting;
  const std::string text = GetRemoteStringValue(_eventTimeModSetting);
  if (!text.empty()) {
    std::string error;
    if (auto parsed = EventTimeModSetting::Parse(text, &error)) {
      eventTimeModSetting = std::make_unique<EventTimeModSetting>(*parsed);
      return *eventTimeModSetting;
    }
    engine::Log::Error("event_time_mod_setting: " + error);
  }
  eventTimeModSetting = std::make_unique<EventTimeModSetting>(EventTimeModSetting::Def());
  return *eventTimeModSetting;
}

}  // namespace game
