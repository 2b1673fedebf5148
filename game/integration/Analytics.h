#pragma once
// The game's analytics facade. Every event and property is written to the game log ("[AAA] ...");
// events go on to the framework (LegacySDKProxy.LogEvent, typed parameters) and properties to
// LegacySDKProxy.SetUserProperty, screens to the analytics hub. Off until InitAnalytics: what
// arrives before is only logged. Events named in the remote "shield_analytics" list (a JSON array
// of names) are only logged; "screen_view" in it stops the screens. What was forwarded is also
// kept in order so the rest of the game (and its tests) can read it. Main thread.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/integration/ExitType.h"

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
  // Events logged while one lives go out, in order, when the outermost one ends. A win holds its
  // events until its records are committed, so a process killed before the commit replays the win
  // and its events once instead of counting it twice.
  class HeldEvents {
   public:
    HeldEvents();
    ~HeldEvents();
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;
  };
  // Whether `name` is in the remote shield list (parsed once per remote value; a malformed value
  // is logged once and shields nothing).
  static bool IsShieldPoint(std::string_view name);

  // The player's user properties: "b_level", "b_play", "coin", "iap_coin", "noniap_coin",
  // "is_iap_user", "no_ads"; with `customLogEvent`, a new player's 10 starting coins are reported
  // once as earned ("Idle").
  static void ReportUserProperty(bool customLogEvent);

  // The current screen to the hub; nothing when either text is empty, "screen_view" is shielded or
  // before InitAnalytics.
  static void SetCurrentScreen(std::string_view screenName, std::string_view screenClass);
  static const std::vector<ScreenReport>& ScreenReports();

  // The user property `key`: logged, and forwarded from InitAnalytics on (never shielded).
  static void SetUserProperty(std::string_view key, std::string_view value);
  static const std::vector<std::pair<std::string, std::string>>& UserProperties();
  // The tutorial's start ("tutorial_begin") and the special-level list shown ("special_imp").
  static void TutorialBegin();
  // The first-level tutorial played to its end ("tutorial_complete").
  static void TutorialComplete();
  static void SpecialImp();
  // The settings screen opened ("setting_imp").
  static void SettingImp();
  // A leaderboard tab shown: "rank_imp" with the board ("World"/"Country") and the player's rank text.
  enum class RankType { World = 0, Country = 1 };
  static void RankImp(RankType type, std::string_view rankText);
  // The rating dialog opened ("rate_imp"); the player rated ("rate_now", the stars as item_category).
  static void RateImp();
  static void RateNow(int stars);
  // The daily-task screen shown ("daily_task_imp"); a task's button used ("daily_task_item_clk",
  // "play" or "claim" as item_category, the task id as item_name).
  static void DailyTaskImp();
  static void DailyTaskItemClk(std::string_view buttonType, int taskId);
  // A level chest collected: "chest_reward" (item_category "1" through the rewarded ad, else "0";
  // item_name the chest id; reward_coin the coins).
  static void ChestReward(int chestId, bool clickedAd, int coins);
  // Glory: "level_up" with the new grade, "glory_imp" (the glory screen shown) and "unlock_achievement".
  static void LevelUp(int grade);
  static void GloryImp(int grade);
  static void GloryUnlockAchievement(int grade);
  // The home screen's postcard event entry tapped ("event_icon_click", the event id as item_category).
  static void EventIconClick(std::string_view eventId);
  // The event screen opened ("event_imp": where from as item_name, the event id as item_category).
  enum class EventFrom { popup = 0, promo = 1, event_list = 2, icon = 3, task = 4 };
  static void EventImp(EventFrom from, std::string_view eventId);
  // The first level of an event starts: "event_start".
  static void EventStart(std::string_view eventId);
  // The event pop-up shown ("event_intro_show", the event as item_category; the show type is not sent)
  // and left ("event_intro_vanish": "close" or "continue" as item_name).
  static void EventIntroShow(int showType, std::string_view eventName);
  enum class CloseType { close = 0, Continue = 1 };
  static void EventIntroVanish(CloseType type, std::string_view eventId);
  // A postcard awarded ("event_reward": item_name "one", "two" or "three" for cards 1 to 3, else empty),
  // an event completed ("event_complete"), the award showcase shown from `from` ("award_imp") and the
  // event's help sheet shown ("help_imp").
  static void EventReward(std::string_view eventId, int card);
  static void EventComplete(std::string_view eventName);
  static void EventAwardImp(std::string_view from);
  static void EventHelpImp();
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

  // A level's start: "level_start" (level, level_name, item_category, start_type, item_id, coin,
  // play_count and, for main levels, difficulty 0 main, 1 hard, 2 super hard). `replay` is not sent.
  static void MainLevelStart(std::string_view category, std::string_view itemId, std::string_view startType,
                             bool replay, std::string_view levelName, int level, int coin, int playCount,
                             int difficulty);
  static void LevelStart(std::string_view category, std::string_view itemId, std::string_view startType, bool replay,
                         std::string_view levelName, int level, int coin, int playCount);
  // A level's end: "level_first_end" (level 1 won), "level_end" with `revive`, and on success the
  // numbered "level_end_success_<n>" while fewer than the remote "level_end_success_num" were sent.
  static void MainLevelEnd(std::string_view category, std::string_view itemId, std::string_view levelName, int level,
                           ExitType exitType, int duration, int hintCount, int zoom, int revive, int difficulty);
  static void LevelEnd(std::string_view category, std::string_view itemId, std::string_view levelName, int level,
                       ExitType exitType, int duration, int hintCount, int zoom, int revive);
  static void PictureStart(std::string_view pictureId);
  static void PictureEnd(std::string_view pictureId, bool success, int duration);
  static void LevelHint(std::string_view category, std::string_view itemId, std::string_view levelName,
                        int remainDiff, int remainTime);
  static void LevelScale(std::string_view category, std::string_view itemId, std::string_view levelName, int level);
  static void ADRadsLoadCancel(std::string_view category);
  // The chest of a special or collection level paid ("item_name" "1") or was declined ("0").
  static void SpecialAwardImp(std::string_view itemId, std::string_view levelName, bool rewarded);
  static void AtlasAwardImp(std::string_view itemId, std::string_view levelName, bool rewarded);
  // The collections screen shown ("collection_list_imp"), a collection's purchase dialog shown
  // ("buy_confirm_imp" with its id) and a collection bought ("collection_buy": id and price).
  static void CollectionListImp();
  static void BuyConfirmImp(std::string_view collectionId);
  static void CollectionBuy(std::string_view collectionId, int price);
  // The parameter of an event report, or the empty text.
  static std::string ParameterOf(const EventReport& report, std::string_view key);

  static constexpr const char* PropertyCoin = "coin";
  static constexpr const char* PropertyLevel = "b_level";
  static constexpr const char* PropertyPlayLevel = "b_play";
  static constexpr const char* PropertyIsIAPUser = "is_iap_user";
  static constexpr const char* PropertyIAPCoin = "iap_coin";
  static constexpr const char* PropertyNonIAPCoin = "noniap_coin";
  static constexpr const char* PropertyNoAds = "no_ads";
  static constexpr const char* PropertyGrade = "grade";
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
