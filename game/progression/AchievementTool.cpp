/*
 * Forwards game events to the game-service package as achievement progress and opens its
 * achievements screen. The family methods go through IncFamily, which starts one Inc coroutine per
 * tier and does not wait; Inc fetches the package and logs the outcome. OnLogin compares a stored
 * day key with today's before it starts IncPerseverance. Opening the screen is a separate path,
 * guarded by a file-wide flag that lets one opening run at a time.
 */
#include "game/progression/AchievementTool.h"

#include <exception>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Preferences.h"
#include "framework/gameservices/Achievement.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/NetworkUtil.h"
#include "game/progression/views/TipView.h"

namespace game {
namespace {

namespace gs = mavo::sdk::framework::gameservices;
constexpr const char* kTag = "AchievementTool";
constexpr const char* kShowUITag = "AchievementShowUI";

// Set while OpenAchievementShowUIAsync runs; ProcessingGuard and Reset clear it.
bool gIsAchievementBtnClickProcessing = false;

// Every tier receives the same step, so the tiers count side by side rather than one after
// another. Nothing is returned to the caller; the result of each tier shows up only in the log
// written by Inc.
void IncFamily(const gs::Achievement& i, const gs::Achievement& ii, const gs::Achievement& iii,
               const gs::Achievement& iv, const gs::Achievement& v, int step) {
  for (const gs::Achievement* tier : {&i, &ii, &iii, &iv, &v}) engine::Forget(AchievementTool::Inc(*tier, step));
}

void ShowUILog(const std::string& message) { SPOTDIFF_LOG(kShowUITag, message); }

// Clears the in-progress flag however the opening ends.
struct ProcessingGuard {
  ~ProcessingGuard() { gIsAchievementBtnClickProcessing = false; }
};

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AchievementTool::Reset(); });

}  // namespace

std::shared_ptr<gs::GameServicePackage> AchievementTool::Pkg() { return gs::GameServicePackage::ObtainPackage(); }

// The step matters only for incremental achievements; a single-step one is unlocked whatever the
// step is. When the package is null the step is logged and dropped, not queued, so callers that
// may run early must wait for the package first, as IncPerseverance does.
engine::Task<void> AchievementTool::Inc(Achievement achievement, int step) {
  std::shared_ptr<gs::GameServicePackage> pkg = Pkg();
  if (!pkg) {
    SPOTDIFF_LOG(kTag, "Inc Achievement failed, pkg is null, achievement:" + achievement.DefaultTitle());
    co_return;
  }
  bool ok = false;
  if (achievement.IsIncremental()) {
    ok = co_await pkg->Increment(achievement, step);
  } else {
    ok = co_await pkg->Unlock(achievement);
  }
  SPOTDIFF_LOG(kTag, std::string(ok ? "Inc Achievement Success, achievement:" : "Inc Achievement failed, achievement:") +
                         achievement.DefaultTitle());
}

void AchievementTool::IncObjectSeeker(int step) {
  using A = gs::Achievements;
  IncFamily(A::Object_Seeker_I, A::Object_Seeker_II, A::Object_Seeker_III, A::Object_Seeker_IV, A::Object_Seeker_V,
            step);
}

void AchievementTool::IncSearchMaster(int step) {
  using A = gs::Achievements;
  IncFamily(A::Search_Master_I, A::Search_Master_II, A::Search_Master_III, A::Search_Master_IV, A::Search_Master_V,
            step);
}

void AchievementTool::IncBoosterExpert(int step) {
  using A = gs::Achievements;
  IncFamily(A::Booster_Expert_I, A::Booster_Expert_II, A::Booster_Expert_III, A::Booster_Expert_IV,
            A::Booster_Expert_V, step);
}

void AchievementTool::IncTreasureHunter(int step) {
  using A = gs::Achievements;
  IncFamily(A::Treasure_Hunter_I, A::Treasure_Hunter_II, A::Treasure_Hunter_III, A::Treasure_Hunter_IV,
            A::Treasure_Hunter_V, step);
}

void AchievementTool::IncDailyChallenger(int step) {
  using A = gs::Achievements;
  IncFamily(A::Daily_Challenger_I, A::Daily_Challenger_II, A::Daily_Challenger_III, A::Daily_Challenger_IV,
            A::Daily_Challenger_V, step);
}

void AchievementTool::IncPostcardCollector(int step) {
  using A = gs::Achievements;
  IncFamily(A::Postcard_Collector_I, A::Postcard_Collector_II, A::Postcard_Collector_III, A::Postcard_Collector_IV,
            A::Postcard_Collector_V, step);
}

engine::Task<void> AchievementTool::IncPerseverance(int step) {
  co_await engine::Delay(2.0);
  // Inc would drop the step while the package is null, so the count is held back until Pkg()
  // returns one.
  auto treeExists = [] { return Pkg() != nullptr; };
  co_await engine::WaitUntilAsync(treeExists);
  co_await engine::Delay(2.0);
  using A = gs::Achievements;
  IncFamily(A::Perseverance_I, A::Perseverance_II, A::Perseverance_III, A::Perseverance_IV, A::Perseverance_V, step);
}

std::string AchievementTool::TodayKey() {
  // Dropping the time of day gives the same key from midnight to midnight. On a clock two hours
  // ahead of UTC, 5 March yields the ticks of 4 March 22:00 UTC.
  const DateTime midnight = DateTime::Now().Date();
  const auto utcTicks = static_cast<std::uint64_t>(midnight.ToUniversalTime().Ticks());
  // The bit is set on an unsigned value, because shifting a signed 1 into the sign bit is not
  // portable. Read back as signed, the number is negative, so the key text begins with a minus
  // sign.
  return std::to_string(static_cast<std::int64_t>(utcTicks | (std::uint64_t{1} << 63)));
}

void AchievementTool::OnLogin() {
  const std::string key = TodayKey();
  engine::Preferences& prefs = engine::Preferences::Instance();
  if (prefs.GetString(kOnLoginKey, "") == key) return;
  engine::Forget(IncPerseverance(1));
  // Written without waiting for the count, so a second call during the delays of IncPerseverance
  // already finds today's key and does not count the day twice.
  prefs.SetString(kOnLoginKey, key);
}

void AchievementTool::OnClickAchievementsButton() { engine::Forget(OpenAchievementShowUIAsync()); }

bool AchievementTool::IsAchievementBtnClickProcessing() { return gIsAchievementBtnClickProcessing; }

engine::Task<void> AchievementTool::OpenAchievementShowUIAsync() {
  // Returns before a guard exists; otherwise the destructor of a rejected second click would clear
  // the flag of the opening still running.
  if (gIsAchievementBtnClickProcessing) co_return;
  gIsAchievementBtnClickProcessing = true;
  // Lives in the coroutine frame, so the flag stays set across every co_await below and is cleared
  // on each way out, exceptions included.
  ProcessingGuard guard;
  gs::GooglePlayGamesAuthAgent& agent = gs::GooglePlayGamesAuthAgent::Instance();
  if (agent.IsAuthenticated()) {
    ShowUILog("User is already logged in. Showing Game Service UI...");
    if (auto pkg = Pkg()) co_await pkg->ShowUI();
    // Holds the flag for one more frame after ShowUI has finished.
    co_await engine::NextFrame();
    co_return;
  }
  ShowUILog("User is not logged in. Attempting to log in...");
  // Checked before the login is tried, so an offline player gets a tip instead of a login attempt.
  if (!NetworkUtil::IsNetAvaliable()) {
    ShowUILog("No network connection.");
    TipUtil::ShowTip(ILTranslate::Translate("tip_no_internet_later"));
    co_return;
  }
  try {
    co_await agent.ManualAuthenticateAsync();
    // The agent is asked again after the login, and the screen opens only if the player is now
    // signed in. Otherwise the coroutine ends without a tip; an exception from the login or from
    // ShowUI here ends in the log below.
    if (agent.IsAuthenticated()) {
      ShowUILog("Manual login successful!");
      if (auto pkg = Pkg()) co_await pkg->ShowUI();
    }
  } catch (const std::exception& e) {
    GameLog::LogError(kShowUITag, std::string("Manual login failed with exception : ") + e.what());
  }
}

void AchievementTool::Reset() { gIsAchievementBtnClickProcessing = false; }

}  // namespace game
