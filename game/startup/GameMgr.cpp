/*
 * Brings the game up as a coroutine that hands the frame back between steps, so that no single
 * frame carries the whole load. The sequence ends by starting the framework, whose callback sets
 * IsSDKInited and runs the set-up that had to wait for it. Debug-mode reports arrive separately,
 * through a subscription; one that comes before the player record is loaded is held in
 * _debugModePending, and the sequence applies it after the load.
 */
#include "game/startup/GameMgr.h"

#include <clocale>
#include <locale>

#include "engine/core/Log.h"
#include "engine/device/Permission.h"
#include "engine/device/Screen.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/settings/MavoSettings.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/EventManager.h"
#include "game/foundation/DebugToolsGate.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/integration/RevaRUVService.h"
#include "game/progression/GloryConfig.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/RankManager.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "platform/auth/FirebaseAuth.h"
#include "engine/core/ResetRegistry.h"

namespace game {

using mavo::sdk::framework::LegacySDKProxy;

void GameMgr::Try(const std::function<void()>& method, const std::function<void(std::exception_ptr)>& onException,
                  const std::function<void()>& onFinal) {
  if (!method) return;
  std::exception_ptr fromHandler;
  try {
    method();
  } catch (...) {
    std::exception_ptr error = std::current_exception();
    LegacySDKProxy::LogException(error);
    if (onException) {
      try {
        onException(error);
      } catch (...) {
        // Held rather than thrown on from here, so that onFinal still gets its turn.
        fromHandler = std::current_exception();
      }
    }
  }
  // Runs unguarded: an exception from onFinal leaves Try at once, and one held from the handler is
  // then not rethrown.
  if (onFinal) onFinal();
  if (fromHandler) std::rethrow_exception(fromHandler);
}

void GameMgr::Start() { StartCoroutine(StartupSequence()); }

namespace {
// The initialiser runs for its side effect, during static initialisation; nothing reads the
// constant.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GameMgr::ResetStatics(); });
}  // namespace

void GameMgr::OnDestroy() { _debugSubscription = engine::Subscription(); }

void GameMgr::LogStep(const char* step) {
  SPOTDIFF_LOG("GameMgr", "startup frame " + std::to_string(engine::Engine::Current().Time().frameCount) + ": " + step);
}

engine::Routine GameMgr::StartupSequence() {
  auto& engine = engine::Engine::Current();
  LogStep("engine settings, culture, log, language");
  ObserveDebug();
  engine.SetTargetFrameRate(60);
  engine.SetRunInBackground(true);
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  if (DebugToolsGate::CheckAndroidProp) DebugToolsGate::CheckAndroidProp();
  InitCulture();
  InitSROptions();
  GameLog::InitLog();
  ILTranslate::InitGameLanguage();
  co_yield nullptr;

  LogStep("ViewMgr.InitViewMgr");
  InitViews();
  co_yield nullptr;

  LogStep("RequestNotification");
  RequestNotification();
  co_yield nullptr;

  LogStep("UserInfoManager.InitLocalUserData, EventManager.Init");
  // Nothing works without the player record, yet a broken file must not stop start-up: guarded too.
  Try([] { UserInfoManager::Instance().InitLocalUserData(); });
  // Try swallows a failed load, so IsLoaded is asked again here. If the record is still missing,
  // the flag stays set and debug mode is not applied now; a later report can still apply it once
  // the record is there.
  if (_debugModePending && UserInfoManager::Instance().IsLoaded()) {
    _debugModePending = false;
    Try([] { ApplyDebugMode(); });
  }
  Try([] { EventManager::Init(); });
  co_yield nullptr;

  LogStep("preload GameConfigs/PackageLevelConfig");
  // The sequence waits here until the preload ends, and a time-out ends it too without stopping
  // start-up. If both preloads time out, they hold the sequence for about 2 + 2 = 4 seconds of
  // summed frame time.
  co_yield PreloadStartupGameConfig<PackageLevelConfig>(kPackageLevelConfigAddress);
  LogStep("preload GameConfigs/GloryConfig");
  co_yield PreloadStartupGameConfig<GloryConfig>(kGloryConfigAddress);

  LogStep("DifferenceLibraryManager.InitializeLibrary");
  // The steps below may run while the library is still initialising, so they must not count on it
  // being ready.
  static_cast<void>(DifferenceLibraryManager::Instance().InitializeLibrary());  // not awaited
  co_yield nullptr;

  LogStep("GameLaunchInitPreFirebase");
  GameLaunchInitPreFirebase();
  co_yield nullptr;

  LogStep("RevaRUVService.InitService");
  // The sequence finishes after this call whether or not the callback has run. The callback
  // captures nothing, so it does not depend on this component still existing.
  RevaRUVService::Instance().InitService([] {
    IsSDKInited = true;
    GameLaunchInitAfterFirebase();
  });
}

void GameMgr::ObserveDebug() {
  auto& settings = mavo::sdk::framework::MavoSettings::Instance();
  engine::Ref<GameMgr> self(this);
  // Captures a Ref instead of the bare pointer, so that a report arriving after the component is
  // destroyed is noticed and dropped.
  _debugSubscription = settings.DebugMode.Observe().Subscribe([self](const bool& debug) {
    if (!debug || !self) return;
    // The first report comes before the device record is loaded; acting on it then would save a
    // fresh record over the stored one, so it waits for the load.
    if (!UserInfoManager::Instance().IsLoaded()) {
      self->_debugModePending = true;
      return;
    }
    ApplyDebugMode();
  });
}

void GameMgr::ApplyDebugMode() {
  // The framework's debug mode switches developer mode on; it never switches it off, so a later
  // debug launch keeps what the player chose on the debug page.
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  // Either flag already set leaves the record untouched.
  if (!local.IsCheatModule() && !local.IsCheatUser()) local.SetIsCheatModule(true);
  // The panel hooks are optional and the panel is initialised before it is shown. InitSROptions
  // may have initialised it already, and every report of true comes through here again, so the
  // hook can run more than once.
  if (DebugToolsGate::InitDebugPanel) DebugToolsGate::InitDebugPanel();
  if (DebugToolsGate::ShowDebugPanel) DebugToolsGate::ShowDebugPanel();
}

void GameMgr::InitSROptions() {
  if (DebugToolsGate::IsOpenCheat() && DebugToolsGate::InitDebugPanel) DebugToolsGate::InitDebugPanel();
}

// Nothing here waits for the player's answer, so start-up goes on the same whether the permission
// is granted or refused.
void GameMgr::RequestNotification() {
  engine::Log::Info("--- Target 33 Request Notification ---");
  engine::Permission::RequestUserPermission("android.permission.POST_NOTIFICATIONS");
}

// Numbers keep a point as the decimal sign: 1234.5 is written "1234.5" even on a device set to a
// language that uses a comma. Streams created before this call keep the locale they had.
void GameMgr::InitCulture() {
  // The classic locale formats numbers, dates and case as en-US does, whatever the device says.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

// All screens have to be declared before InitViewMgr, because the manager's pre-creation follows
// the declarations. The optional review screens are therefore added in between.
void GameMgr::InitViews() {
  GameViewRegistry::RegisterGameViews();
  if (DebugToolsGate::DeclareReviewScreens) DebugToolsGate::DeclareReviewScreens();
  ViewMgr::Instance()->InitViewMgr();
}

void GameMgr::GameLaunchInitPreFirebase() {
  MainLevelManager::Instance().InitConfig();
  SpecialLevelManager::Instance().InitConfig();
}

// Each Try fences off one group, so a failure costs only the rest of that group. If Enable throws,
// crash reporting and analytics are skipped too, but the player ID, glory, rank, atlas and task
// steps still run.
void GameMgr::GameLaunchInitAfterFirebase() {
  Try([] {
    FirebaseExtension::Enable();
    // Crash reports then carry the player's level and coins, and uncaught errors count as fatal.
    const UserInfoManager& users = UserInfoManager::Instance();
    FirebaseExtension::InitCrashlytics(users.Level(), users.Gold());
    Analytics::InitAnalytics();
  });
  Try([] {
    auto user = platform::firebase::FirebaseAuth::Instance().CurrentUser();
    // Without a current user the player ID in the record stays as it is.
    if (user) UserInfoManager::Instance().Data().SetPlayerID(user->userId, true);
  });
  Try([] { GlorySystem::Initialize(); });
  Try([] { RankManager::InitRankData(); });
  Try([] { AtlasLocalData::Instance().Init(); });
  Try([] { TaskManager::InitDailyTaskData(); });
}

}  // namespace game
