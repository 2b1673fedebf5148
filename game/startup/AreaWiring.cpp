#include "game/startup/AreaWiring.h"

#include <memory>
#include <optional>

#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/AreaHooks.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/PlayerChestData.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/progression/DailyTask.h"
#include "game/progression/UserInfoManager.h"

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

SpecialProgressHooks SpecialProgress() {
  SpecialProgressHooks hooks;
  hooks.unlockingLevelCost = []() -> std::optional<int> {
    const auto& unlocking = SpecialLocalData::Instance().SpecialData.UnlockingLevelData;
    if (!unlocking) return std::nullopt;
    return SpecialLocalData::UnlockCost(*unlocking);
  };
  hooks.isAllLevelUnlocked = [] { return SpecialLocalData::Instance().SpecialData.IsAllLevelUnlocked(); };
  hooks.unlockSpecialLevel = [](bool remember) { return SpecialLocalData::Instance().UnlockSpecialLevel(remember); };
  hooks.preloadPicture = [](const SpecialPicConfig& pic, int index) {
    SpecialLevelManager::Instance().CacheSpecialPicture(&pic, index, true);
  };
  hooks.playWaitingLevel = [](std::function<void()> onStarted) {
    const int index = SpecialLocalData::Instance().GetCanPlayOrFirstLockLevel();
    const SpecialLevelConfig* list = SpecialLevelManager::Instance().CurrentConfig();
    const PlayerSpecialLevelData* entry = SpecialLocalData::Instance().GetSpecialLevelData(index);
    if (!list || !entry || index < 0 || index >= static_cast<int>(list->pics.size())) return false;
    if (entry->SpecialLevelState != ESpecialLevelState::Play &&
        entry->SpecialLevelState != ESpecialLevelState::PlayedButNotFinish)
      return false;
    const SpecialPicConfig pic = list->pics[static_cast<std::size_t>(index)];
    SpecialLevelManager::Instance().LoadLevel(&pic, index, [onStarted](std::shared_ptr<LevelAsset> asset) {
      LevelManager::Instance().LoadLevel(std::move(asset), onStarted, false);
    });
    return true;
  };
  return hooks;
}

}  // namespace

void AreaWiring::Install() {
  AreaHooks::ScreenShown = &Analytics::SetCurrentScreen;
  AreaHooks::IsVibrationOn = [] {
    UserInfoManager& users = UserInfoManager::Instance();
    return users.IsLoaded() && !users.LocalUserData().IsDisableVibration();
  };
  AreaHooks::IsNoAD = [] { return UserInfoManager::Instance().IsNoAD(); };
  AreaHooks::IsEventOpen = [] { return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenEvent; };
  SpecialLocalData::Instance().SetChestRecord(std::make_shared<ChestFragments>());
  PlayerChestData::SetSpecialProgressHooks(SpecialProgress());
  TaskSettlementWidget::CompletedTaskIconPath = []() -> std::optional<std::string> {
    const auto& task = LevelManager::Instance().ThisLevelCompletedTask;
    if (!task) return std::nullopt;
    return task->ImageFilePath();
  };
}

}  // namespace game
