/*
 * Decides whether an interstitial is shown between screens and then continues the caller's flow.
 * The checks run from the player's no-ads right to the cool-down, and a check that refuses runs
 * the continuation at once, before returning. When they all pass, the level type and moment are
 * turned into a placement name, the ad service is asked to show it, and the continuation waits for
 * the service's answer. That answer also restarts the cool-down.
 */
#include "game/play/LevelInterstitial.h"

#include <array>
#include <memory>
#include <stdexcept>

#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/foundation/GameLogExtension.h"
#include "game/foundation/TimeUtility.h"
#include "game/integration/RevaRUVService.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/ProgressionHooks.h"

namespace game {

// The names are indexed by enum value, so both lists must keep the same order. A value outside the
// table comes back as its number in decimal.
std::string ToString(EIadsCategory category) {
  static constexpr std::array<const char*, 12> kNames = {
      "main_start",    "main_quit",    "main_win",   "event_start", "event_quit", "event_win",
      "special_start", "special_quit", "special_win", "atlas_start", "atlas_quit", "atlas_win"};
  const int index = static_cast<int>(category);
  if (index < 0 || index >= static_cast<int>(kNames.size())) return std::to_string(index);
  return kNames[static_cast<std::size_t>(index)];
}

// The placement is the first value of the level type's row plus an offset for the moment. The
// moment is checked first, so when both arguments are bad the exception names
// levelInterstitialType.
EIadsCategory LevelInterstitial::GetIadsCategory(LevelType levelType, LevelInterstitialType type) {
  const int moment = static_cast<int>(type);
  if (moment < 0 || moment > 2) throw std::out_of_range("levelInterstitialType");
  int first = 0;
  switch (levelType) {
    case LevelType::Main:
    case LevelType::Hard:
    case LevelType::SuperHard: first = static_cast<int>(EIadsCategory::main_start); break;
    case LevelType::Special: first = static_cast<int>(EIadsCategory::special_start); break;
    case LevelType::Event: first = static_cast<int>(EIadsCategory::event_start); break;
    case LevelType::Collection: first = static_cast<int>(EIadsCategory::atlas_start); break;
    default: throw std::out_of_range("levelType");
  }
  // Each row of the table is start, quit, win.
  static constexpr std::array<int, 3> kOffset = {0, 2, 1};
  // The moment enum runs start, success, exit while the rows run start, quit, win, so the offsets
  // swap the last two. Event with success is 3 + 2 = 5, event_win.
  return static_cast<EIadsCategory>(first + kOffset[static_cast<std::size_t>(moment)]);
}

void LevelInterstitial::UpdateInterstitialTime() { interstitialADTime = TimeUtility::GetCurrentTimeStamp(); }

void LevelInterstitial::TryPlayInterstitial(LevelType levelType, LevelInterstitialType type,
                                            std::function<void()> callback) {
  // Holds the callback by reference, so it may only be used before the callback is moved into the
  // ad request below.
  auto run = [&callback] {
    if (callback) callback();
  };
  if (UserInfoManager::Instance().IsNoAD()) {
    SPOTDIFF_LOG_WARNING_OF(*this, "用户享有免广告");
    return run();
  }
  if (!mavo::sdk::framework::LegacySDKProxy::IsInterstitialAdReady()) {
    SPOTDIFF_LOG_WARNING_OF(*this, "广告没有准备好，不出现插屏");
    return run();
  }
  // Event levels count the event levels won on top of the main level.
  int level = UserInfoManager::Instance().Level();
  if (levelType == LevelType::Event) level += ProgressionHooks::EventLevelsWon();
  // The limit itself is still free of ads: with a limit of 5, level 5 shows none and level 6 can.
  if (level <= RemoteConfigManager::Instance().LevelInterstitial()) {
    SPOTDIFF_LOG_WARNING_OF(*this, "新手关卡,不显示广告");
    return run();
  }
  // The stored time starts at 0, so the first request of a session passes. With a cool-down of 60,
  // a gap of 59 seconds refuses and 60 passes.
  if (TimeUtility::GetCurrentTimeStamp() - interstitialADTime < RemoteConfigManager::Instance().InterstitialColdTime()) {
    SPOTDIFF_LOG_WARNING_OF(*this, "插屏视频冷却时间还未通过，不出现插屏");
    return run();
  }
  EIadsCategory placement{};
  try {
    placement = GetIadsCategory(levelType, type);
  } catch (const std::out_of_range& e) {
    // A level type without placements shows no ad, and the level still moves on.
    GameLogExtension::LogError(*this, std::string("no interstitial placement: ") + e.what());
    return run();
  }
  // Shared, so that copies of the handler see the same flag and a repeated answer cannot continue
  // the flow twice.
  auto done = std::make_shared<bool>(false);
  RevaRUVService::Instance().TryShowInterstitial(
      ToString(placement), [] { return true; },
      [done, callback = std::move(callback)](bool) {
        if (*done) return;
        *done = true;
        // Stamped before the continuation runs, so a further request made from inside it already
        // meets the new cool-down.
        LevelInterstitial::Instance().UpdateInterstitialTime();
        if (callback) callback();
      });
}

}  // namespace game
