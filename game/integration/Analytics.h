#pragma once
// The game's analytics facade. Off until InitAnalytics; what arrives before is dropped.
// Screen reports, events and user properties are kept in order so the rest of the game (and
// its tests) can read what was reported. Main thread.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class Analytics {
 public:
  struct ScreenReport {
    std::string screenName;
    std::string screenClass;
    bool operator==(const ScreenReport&) const = default;
  };

  static void InitAnalytics();
  static bool IsInited();

  // The current screen; nothing when either text is empty or before InitAnalytics.
  static void SetCurrentScreen(std::string_view screenName, std::string_view screenClass);
  static const std::vector<ScreenReport>& ScreenReports();

  // The user property `key`, logged at info level; dropped before InitAnalytics.
  static void SetUserProperty(std::string_view key, std::string_view value);
  static const std::vector<std::pair<std::string, std::string>>& UserProperties();
  // The tutorial's start ("tutorial_begin") and the special-level list shown ("special_imp").
  static void TutorialBegin();
  static void SpecialImp();
  // The settings screen opened ("setting_imp").
  static void SettingImp();
  // The rating dialog opened ("rate_imp"); the player rated ("rate_now", the stars as item_category).
  static void RateImp();
  static void RateNow(int stars);
  static const std::vector<std::string>& Events();
  struct EventReport {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;  // values as decimal or plain text
  };
  // The events with their parameters, in the order of Events().
  static const std::vector<EventReport>& EventReports();

  // Coins earned or spent: "earn_virtual_currency" / "spend_virtual_currency" with the amount, the
  // category, the balance after and the last level started ("no_start" before any).
  static void EarnVirtualCurrency(std::string_view category, int amount, int balance);
  static void SpendVirtualCurrency(std::string_view category, int amount, int balance);

  static constexpr const char* PropertyCoin = "coin";
  static constexpr const char* PropertyLevel = "b_level";
  static constexpr const char* PropertyPlayLevel = "b_play";
  static constexpr const char* PropertyIsIAPUser = "is_iap_user";
  static constexpr const char* PropertyIAPCoin = "iap_coin";
  static constexpr const char* PropertyNonIAPCoin = "noniap_coin";
  static constexpr const char* PropertyNoAds = "no_ads";
  // The earn category of coins bought in the shop.
  static constexpr const char* EarnIAPCategory = "iap_buy";
  // The preference holding the name of the last level started.
  static constexpr const char* kLastLevelNameKey = "player_last_level_name";
  // The user-property key of the number of special levels won.
  static constexpr const char* PropertySpecialLevel = "special_level";

  // Back to the state at process start (tests).
  static void Reset();
};

}  // namespace game
