/*
 * Connects the game's areas at startup by filling the hooks that lower areas call, so that those
 * areas need not include the screens and managers they reach. AreaWiring::Install sets the general
 * hooks and links the chest with the special-level progress, then runs one installer per area and
 * registers the play modes. Most hooks are small lambdas that look up the manager or screen at the
 * time of the call, so they give current values and not those at install time. The hooks are
 * shared by the whole process, so Install belongs before their first use.
 */
#include "game/startup/AreaWiring.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/GameLevelConfig.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/SpecialRemoteLevelConfig.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/collections/AtlasLevelEnd.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/CollectionsPlayModes.h"
#include "game/collections/EventEntries.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/EventManager.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/collections/views/DisplayCaseView.h"
#include "game/foundation/AreaHooks.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/integration/IntegrationHooks.h"
#include "game/play/ADUtil.h"
#include "game/play/LevelManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/PlayModes.h"
#include "game/play/PlayerChestData.h"
#include "game/play/views/CoinRewardView.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SuccessView.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/progression/AchievementTool.h"
#include "game/progression/DailyTask.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/TipView.h"

namespace game {
namespace {

// The chest's fragments are what unlock special levels: the special progress keeps its fragments
// in the chest record, and the chest walks the special progress when it pays out.
class ChestFragments : public ISpecialChestRecord {
 public:
  int LevelDebris() const override { return PlayerChestData::Instance().LevelDebris(); }
  void SetLevelDebris(int fragments) override {
    PlayerChestData& chest = PlayerChestData::Instance();
    chest.SetLevelDebris(fragments);
    // The fragment count is saved with each change, as the special progress has no other copy to
    // fall back on through this interface.
    chest.Save();
  }
  void SetCurSpecialLevel(const SpecialPicConfig& pic, int index) override {
    PlayerChestData& chest = PlayerChestData::Instance();
    chest.SetCurSpecialLevelData(pic);
    chest.SetCurSpecialLevelIndex(index);
  }
  std::optional<SpecialPicConfig> CurSpecialLevelData() const override {
    return PlayerChestData::Instance().CurSpecialLevelData();
  }
  int CurSpecialLevelIndex() const override { return PlayerChestData::Instance().CurSpecialLevelIndex(); }
};

// Builds the chest's side of the link: what the next unlock costs, how to perform it, and how to
// load or start the picture it leads to.
SpecialProgressHooks SpecialProgress() {
  SpecialProgressHooks hooks;
  hooks.unlockingLevelCost = []() -> std::optional<int> {
    const auto& unlocking = SpecialLocalData::Instance().SpecialData.UnlockingLevelData;
    // No value means that no level is being unlocked, which differs from a cost of 0.
    if (!unlocking) return std::nullopt;
    return SpecialLocalData::UnlockCost(*unlocking);
  };
  hooks.isAllLevelUnlocked = [] { return SpecialLocalData::Instance().SpecialData.IsAllLevelUnlocked(); };
  hooks.unlockSpecialLevel = [](bool remember) { return SpecialLocalData::Instance().UnlockSpecialLevel(remember); };
  hooks.preloadPicture = [](const SpecialPicConfig& pic, int index) {
    SpecialLevelManager::Instance().CacheSpecialPicture(&pic, index, true);
  };
  // Starts the special level that is waiting to be played. It returns false if there is none, and
  // true as soon as loading has been requested; onStarted is handed on to LevelManager and is not
  // called here.
  hooks.playWaitingLevel = [](std::function<void()> onStarted) {
    const int index = SpecialLocalData::Instance().GetCanPlayOrFirstLockLevel();
    const SpecialLevelConfig* list = SpecialLevelManager::Instance().CurrentConfig();
    const PlayerSpecialLevelData* entry = SpecialLocalData::Instance().GetSpecialLevelData(index);
    // The saved progress and the configured list are separate sources, so the index must fit both.
    // With 10 pictures, 0 to 9 pass; a negative index or 10 is refused.
    if (!list || !entry || index < 0 || index >= static_cast<int>(list->pics.size())) return false;
    // The index may also stand for the first locked level, so the state decides: only a level open
    // for play or begun but unfinished goes on.
    if (entry->SpecialLevelState != ESpecialLevelState::Play &&
        entry->SpecialLevelState != ESpecialLevelState::PlayedButNotFinish)
      return false;
    const SpecialPicConfig pic = list->pics[static_cast<std::size_t>(index)];
    SpecialLevelManager::Instance().LoadLevel(&pic, index, [onStarted](std::shared_ptr<LevelAsset> asset) {
      // The false marks the start as a first play and not a replay, the same argument that
      // StartLevel passes as isReplay.
      LevelManager::Instance().LoadLevel(std::move(asset), onStarted, false);
    });
    return true;
  };
  return hooks;
}


// The screen type is a template argument, so &TryClose<MainView> is a plain function without
// parameters that can be assigned to a hook directly. Without a view manager it does nothing.
template <class T>
void TryClose() {
  if (ViewMgr* views = ViewMgr::Instance()) views->TryCloseView<T>();
}

// The framework bridge and analytics read and refresh the areas above them.
void InstallIntegrationHooks() {
  IntegrationHooks::Player = []() -> std::optional<IntegrationHooks::PlayerFacts> {
    // No value tells the caller that there is no player record yet, and keeps this question from
    // reaching for the instance too early.
    if (!UserInfoManager::HasInstance()) return std::nullopt;
    UserInfoManager& users = UserInfoManager::Instance();
    // The facts are filled by position, so this order must match the fields of PlayerFacts; two
    // swapped values of the same type would still compile.
    return IntegrationHooks::PlayerFacts{users.Level(), users.Data().PlayLevel(), users.Gold(),
                                         users.LocalUserData().iap_coin, users.LocalUserData().noniap_coin,
                                         users.IsBuyProp(), users.IsNoAD()};
  };
  // Passes a finished fetch on to the daily tasks and the level configs. The results of the
  // GetConfig calls are dropped, as the calls are made for their effect.
  IntegrationHooks::RemoteConfigFetched = [] {
    TaskManager::OnRemoteConfigFetchSuccess();
    GameConfig::GetConfig<GameLevelConfig>();
    GameConfig::GetConfig<SpecialRemoteLevelConfig>();
    MainReplaceConfig::CheckHotUpdateConfig("release");
  };
  IntegrationHooks::SdkReady = [] { AchievementTool::OnLogin(); };
  IntegrationHooks::LevelEndSuccessCount = [] { return UserInfoManager::Instance().LocalUserData().LevelEndSuccessCount(); };
  IntegrationHooks::SetLevelEndSuccessCount = [](int count) {
    UserInfoManager::Instance().LocalUserData().SetLevelEndSuccessCount(count);
  };
  IntegrationHooks::LevelEndSuccessNum = [] { return RemoteConfigManager::Instance().LevelEndSuccessNum(); };
  IntegrationHooks::ShieldAnalytics = [] { return RemoteConfigManager::Instance().shieldAnalytics(); };
}

// The catalogue's managers and special-level screens: the player's level, the screens of the
// areas above, and the start of a loaded level.
void InstallCatalogueHooks() {
  CatalogueHooks::PlayerLevel = [] { return UserInfoManager::Instance().Level(); };
  CatalogueHooks::ShowTip = [](const std::string& text) { TipUtil::ShowTip(text); };
  // Opens the loading screen for a catalogue request. The shown callback receives the view as a
  // ViewBase, so the catalogue does not depend on LoadingView. Without a view manager neither
  // callback runs.
  CatalogueHooks::ShowLoading = [](LoadingScreenRequest request, std::function<void(ViewBase*)> shown,
                                   std::function<void()> closed) {
    ViewMgr* views = ViewMgr::Instance();
    if (!views) return;
    // Copied out first because request is moved into the lambda below, and the order in which the
    // arguments of that call are evaluated is not fixed.
    const LevelType type = request.levelType;
    views->ShowView<LoadingView>(
        [request = std::move(request), shown = std::move(shown)](LoadingView* view) {
          if (!view) return;
          // The view gets its data and progress source before shown runs, so the caller's callback
          // meets a filled screen. If no view was created, shown is skipped.
          view->SetData(request.category, request.pictureId, request.levelName);
          view->SetProgressSource(request.progress);
          if (shown) shown(view);
        },
        std::move(closed), LoadingViewArgs{type});
  };
  CatalogueHooks::StartLevel = [](std::shared_ptr<LevelAsset> level, std::function<void()> onStarted, bool isReplay) {
    LevelManager::Instance().LoadLevel(std::move(level), std::move(onStarted), isReplay);
  };
  // A stage comes as picture assets and not as a level asset, so the level type travels beside it
  // to the other LoadLevel overload.
  CatalogueHooks::StartStage = [](std::shared_ptr<HardLevelPictureAssets> stage, LevelType type,
                                  std::function<void()> onStarted, bool isReplay) {
    LevelManager::Instance().LoadLevel(std::move(stage), type, std::move(onStarted), isReplay);
  };
  CatalogueHooks::OpenCollections = [] {
    if (ViewMgr* views = ViewMgr::Instance()) views->ShowView<AtlasSystemView>();
  };
  CatalogueHooks::CloseCollections = &TryClose<AtlasSystemView>;
  CatalogueHooks::CloseHome = &TryClose<MainView>;
  CatalogueHooks::CloseWinScreen = &TryClose<SuccessView>;
  CatalogueHooks::PickEventPicture = [](LevelDifficulty difficulty) {
    return EventLevelLibrary::GetCacheEventLevelAsset(difficulty);
  };
}

// The daily tasks, the home screen and the player record: the play screens, the rewarded ad,
// the postcard events and the collections.
void InstallProgressionHooks() {
  ProgressionHooks::TaskCompletedInLevel = [](std::shared_ptr<DailyTask> task) {
    // Kept on LevelManager until the settlement widget asks for its icon through
    // CompletedTaskIconPath, set in Install.
    LevelManager::Instance().ThisLevelCompletedTask = std::move(task);
  };
  // Closes at most one end screen, the normal one before the collection one, and returns whether
  // one was showing.
  ProgressionHooks::CloseWinScreen = [] {
    ViewMgr* views = ViewMgr::Instance();
    if (!views) return false;
    if (views->IsViewShow<SuccessView>()) {
      views->CloseView<SuccessView>();
      return true;
    }
    if (views->IsViewShow<SpecialAtlasLevelEndView>()) {
      views->CloseView<SpecialAtlasLevelEndView>();
      return true;
    }
    return false;
  };
  ProgressionHooks::ClosePlayScreen = &TryClose<LevelView>;
  ProgressionHooks::HomeShown = [] {
    // A count of up to 4 survives a visit to the home screen; from 5 on it starts again at 0.
    if (LevelStatisticsData::LoadLevel > 4) LevelStatisticsData::LoadLevel = 0;
  };
  // The outcome of the ad reaches the task through the two callbacks, both handed over to the ad
  // screen.
  ProgressionHooks::WatchTaskAd = [](std::function<void()> reward, std::function<void()> cancel) {
    ADUtil::ShowADLoadingView(ERadsCategory::daily_task, std::move(reward), std::move(cancel));
  };
  ProgressionHooks::ShowCoinReward = [](int coins, std::string category, std::function<void()> closed) {
    // The closed callback belongs to the reward screen, so it is not run if there is no view
    // manager to show it.
    if (ViewMgr* views = ViewMgr::Instance())
      views->ShowView<CoinRewardView>(std::move(closed), CoinRewardViewArgs{coins, std::move(category), std::nullopt});
  };
  ProgressionHooks::InitEvents = [] { EventManager::Init(); };
  ProgressionHooks::IsEventShown = &EventEntries::IsEventShown;
  ProgressionHooks::EventLevelsWon = &EventEntries::EventLevelsWon;
  ProgressionHooks::OpenEventFromHome = &EventEntries::OpenFromHome;
  ProgressionHooks::OpenEventFromTask = &EventEntries::OpenFromTask;
  ProgressionHooks::OpenTrophies = [] {
    if (ViewMgr* views = ViewMgr::Instance()) views->ShowView<DisplayCaseView>(DisplayCaseViewArgs{"home"});
  };
  ProgressionHooks::CollectionsRestored = [](const std::vector<std::string>& collections) {
    AtlasLocalData::Instance().SetServerUserPurchasedAtlas(collections);
  };
}

// The end of a collection level: the play area's end screen and chest reach the collections.
void InstallPlayHooks() {
  // These hooks let the end screen choose, start or open what follows a collection level while the
  // rules stay in AtlasLevelEnd.
  PlayHooks::ChooseNextCollectionLevel = [] { return AtlasLevelEnd::ChooseNextLevel(); };
  PlayHooks::ContinueCollectionLevel = &AtlasLevelEnd::ContinueLevel;
  PlayHooks::OpenCollection = &AtlasLevelEnd::OpenCollection;
  PlayHooks::CollectionChestTaken = &AtlasLevelEnd::ChestTaken;
}

}  // namespace

void AreaWiring::Install() {
  AreaHooks::ScreenShown = &Analytics::SetCurrentScreen;
  AreaHooks::IsVibrationOn = [] {
    UserInfoManager& users = UserInfoManager::Instance();
    // IsLoaded is asked first, so the settings are not read before the player record is there;
    // until then vibration counts as off.
    return users.IsLoaded() && !users.LocalUserData().IsDisableVibration();
  };
  AreaHooks::IsNoAD = [] { return UserInfoManager::Instance().IsNoAD(); };
  // The config is fetched on each call, so a value that arrives later takes effect without a new
  // install.
  AreaHooks::IsEventOpen = [] { return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenEvent; };
  // Both directions of the link are set here: the special progress gets the chest as its fragment
  // store, and the chest gets the hooks into the special progress. With only one of them,
  // fragments could be kept but not spent, or the reverse.
  SpecialLocalData::Instance().SetChestRecord(std::make_shared<ChestFragments>());
  PlayerChestData::SetSpecialProgressHooks(SpecialProgress());
  TaskSettlementWidget::CompletedTaskIconPath = []() -> std::optional<std::string> {
    const auto& task = LevelManager::Instance().ThisLevelCompletedTask;
    // Most levels end without a completed task; no value then means that there is no icon to show.
    if (!task) return std::nullopt;
    return task->ImageFilePath();
  };
  InstallIntegrationHooks();
  InstallCatalogueHooks();
  InstallProgressionHooks();
  InstallPlayHooks();
  RegisterPlayModes();
  RegisterCollectionsPlayModes();
}

}  // namespace game
