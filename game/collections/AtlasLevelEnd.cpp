/*
 * Chooses and starts the picture that follows the one just played in a collection, and passes a
 * taken chest on to the progress store. The played picture is read from LevelManager's current
 * level each time. ChooseNextLevel may change a state in the record without saving it;
 * ContinueLevel schedules that save, so it belongs after the choice.
 */
#include "game/collections/AtlasLevelEnd.h"

#include <memory>
#include <string>

#include "framework/core/LegacySDKProxy.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/AtlasPictureAsset.h"
#include "game/collections/views/AtlasView.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"

namespace game {
namespace {

// The cast gives null when the current level is of another kind; callers then choose or open
// nothing.
std::shared_ptr<AtlasPictureAsset> PlayedPicture() {
  return std::dynamic_pointer_cast<AtlasPictureAsset>(LevelManager::Instance().CurLevelAsset());
}

bool IsStartedOrPlayable(ESpecialLevelState state) {
  return state == ESpecialLevelState::Play || state == ESpecialLevelState::PlayedButNotFinish;
}

}  // namespace

// Example with n = 2 and states FinishButNotGetChest, Play, Finish, Lock, Play: the forward search
// stops at the lock at 3 and never sees 4, the search from the start skips 0 and returns 1, now
// PlayedButNotFinish.
int AtlasLevelEnd::ChooseNextLevel(AtlasItemPlayerData& record, int n) {
  auto& levels = record.atlasLevelPlayerDatas;
  const int count = static_cast<int>(levels.size());
  auto choose = [&](int i) {
    levels[static_cast<std::size_t>(i)].atlasLevelState = ESpecialLevelState::PlayedButNotFinish;
    return i;
  };
  for (int i = n + 1; i < count; ++i) {
    const ESpecialLevelState state = levels[static_cast<std::size_t>(i)].atlasLevelState;
    if (state == ESpecialLevelState::Lock) break;
    if (IsStartedOrPlayable(state)) return choose(i);
  }
  if (n <= 0) return -1;
  for (int i = 0; i < n && i < count; ++i)
    if (IsStartedOrPlayable(levels[static_cast<std::size_t>(i)].atlasLevelState)) return choose(i);
  // A separate pass, so that a started or playable picture anywhere before n wins over a waiting
  // chest, even one at a lower position.
  for (int i = 0; i < n && i < count; ++i) {
    const ESpecialLevelState state = levels[static_cast<std::size_t>(i)].atlasLevelState;
    if (state == ESpecialLevelState::Lock) break;
    if (state == ESpecialLevelState::FinishButNotGetChest) return i;
  }
  return -1;
}

int AtlasLevelEnd::ChooseNextLevel() {
  const std::shared_ptr<AtlasPictureAsset> picture = PlayedPicture();
  if (!picture) return -1;
  AtlasItemPlayerData* record = AtlasLocalData::Instance().GetAtlasItemPlayerData(picture->AtlasID, nullptr);
  return record ? ChooseNextLevel(*record, picture->levelIndex) : -1;
}

void AtlasLevelEnd::ContinueLevel(int index, std::function<void()> onStarted) {
  const std::shared_ptr<AtlasPictureAsset> picture = PlayedPicture();
  const std::shared_ptr<AtlasLevelConfig> levels =
      picture ? AtlasConfigMgr::Instance().GetAtlasLevelConfig(picture->AtlasID) : nullptr;
  const AtlasPic* pic = levels ? levels->GetPic(index) : nullptr;
  if (pic) {
    mavo::sdk::framework::LegacySDKProxy::HideBanner();
    AtlasAssetMgr::Instance().LoadAtlasPictureAsset(
        picture->AtlasID, index, pic, [onStarted = std::move(onStarted)](std::shared_ptr<AtlasPictureAsset> asset) {
          LevelManager::Instance().LoadLevel(std::move(asset), onStarted, false);
        });
  }
  AtlasLocalData::Instance().DelaySaveData();
}

void AtlasLevelEnd::OpenCollection() {
  if (ViewMgr* views = ViewMgr::Instance()) views->ShowView<AtlasView>();
}

// Applies to the level record that AtlasLocalData::CompleteLevel marked last, not to
// LevelManager's current level.
void AtlasLevelEnd::ChestTaken() { AtlasLocalData::Instance().SetCurLevelFinish(); }

}  // namespace game
