// The play screen's part in a running level: found marks, misses, hints and widgets.
#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Timers.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/HardLevelGamePlay.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureDiff.h"
#include "game/play/PictureMiss.h"
#include "game/play/views/LevelTimeWarnView.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/play/widgets/LevelStatusWidgets.h"

namespace game {
namespace {

constexpr float kFindAnimationSeconds = 0.3f;

}  // namespace

LevelHeartWidget* LevelView::HeartWidget() const { return GetGameObject()->GetComponentInChildren<LevelHeartWidget>(true); }
LevelHintWidget* LevelView::HintWidget() const { return GetGameObject()->GetComponentInChildren<LevelHintWidget>(true); }
TimeCountdownWidget* LevelView::CountdownWidget() const {
  return GetGameObject()->GetComponentInChildren<TimeCountdownWidget>(true);
}

void LevelView::InitLevelWidgets() {
  _foundDiffs.clear();
  _zoomEnabled = true;
  LevelManager& manager = LevelManager::Instance();
  const LevelType type = manager.GetLevelType();
  if (LevelHeartWidget* hearts = HeartWidget())
    hearts->Init(type, GameConfig::GetConfig<LevelRemoteConfig>()->level_life, manager.GetLevelLife());
  if (LevelHintWidget* hint = HintWidget()) {
    const ERadsCategory category = manager.GamePlay ? manager.GamePlay->RadsCategory_Hint() : ERadsCategory::main_hint;
    hint->InitHintButton(
        category, nullptr,
        [] {
          LevelManager& m = LevelManager::Instance();
          return !m.IsShowTip && !m.IsFindAllDiff();
        },
        [] {
          LevelManager::Instance().ShowTip();
          LevelManager::Instance().IncAchievementOnUseTip();
        });
    hint->SetFree(manager.IsTutorialLevel());
  }
  if (TimeCountdownWidget* countdown = CountdownWidget()) {
    const EventTimeModSetting& setting = RemoteConfigManager::Instance().GetEventTimeModSetting();
    if (type == LevelType::Event && setting.timeModIsOpen) {
      countdown->Init(type, static_cast<float>(setting.eventStartCountDownTime), 30, nullptr,
                      [] { ViewMgr::Instance()->ShowView<LevelTimeWarnView>(); });
      countdown->StartCountdown();
    } else {
      countdown->Init(type, 0, 30, nullptr, nullptr);
      countdown->UpdateActive(false);
    }
  }
}

void LevelView::Update() {
  if (!IsActived()) return;
  const float dt = engine::Engine::Current().Time().deltaTime;
  LevelManager& manager = LevelManager::Instance();
  if (manager.View.Get() == this && !manager.IsFindAllDiff()) manager.GameCurrentTime += dt;
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->UpdateCountDownTime(dt);
}

void LevelView::PlayFindAnimation(PictureDiff& diff, int, bool, std::function<void()> onEnd) {
  const int id = diff.DiffID;
  _foundDiffs.insert(id);
  if (LevelRectPictureWidget* board = Board()) board->SetDiffShow(id);
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlaySound(SoundDefine::GetFindSound(std::clamp(id, 1, 20)));
  if (!onEnd) return;
  // The success callback runs even when the screen goes away first: a found last difference
  // always reaches the level's success.
  engine::Engine::Current().GetTimers().After(kFindAnimationSeconds, std::move(onEnd));
}

void LevelView::ShowMiss(engine::Vector2 worldPos) {
  PictureMiss::Show(GetGameObject(), {worldPos.x, worldPos.y, 0});
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlaySound(SoundDefine::SOUND_WRONG);
  if (!GameConfig::GetConfig<LevelRemoteConfig>()->is_use_life) return;
  if (LevelHeartWidget* hearts = HeartWidget()) hearts->ChangeNum(-1);
}

void LevelView::ShowTipOn(int diffId) {
  if (LevelHintWidget* hint = HintWidget()) hint->SetBtnClickable(false);
  MarkHintOnBoard(diffId, true);
}

void LevelView::CloseTipView() {
  MarkHintOnBoard(0, false);
  if (LevelHintWidget* hint = HintWidget()) hint->SetBtnClickable(true);
}

void LevelView::ResetLives(int lives) {
  LevelHeartWidget* hearts = HeartWidget();
  if (!hearts) return;
  // The restored lives float up as "+n".
  hearts->ChangeNum(lives - hearts->CurrentValue());
  if (LevelHintWidget* hint = HintWidget()) hint->RefreshButtonStatus();
}

void LevelView::AddLevelTime(int seconds) {
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->AddCountdownTime(static_cast<float>(seconds), true);
}

void LevelView::SetLevelTime(int seconds) {
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->SetCountDownTime(seconds);
}

void LevelView::MinusCountdownTime(int seconds) {
  if (TimeCountdownWidget* countdown = CountdownWidget()) countdown->MinusCountdownTime(seconds);
}

}  // namespace game

namespace game {
namespace {

// The stage's pictures change once the last find's animation has settled.
constexpr float kNextPictureSeconds = 0.3f;

void ShowStagePictureAfterMove(LevelView* view, void (LevelView::*show)(const std::shared_ptr<LevelAsset>&)) {
  view->SetViewClickable(false);
  engine::Ref<LevelView> self(view);
  engine::Engine::Current().GetTimers().After(kNextPictureSeconds, [self, show] {
    if (!self) return;
    (self.Get()->*show)(LevelManager::Instance().CurLevelAsset());
    self->SetViewClickable(true);
    if (auto* stage = dynamic_cast<HardLevelGamePlay*>(LevelManager::Instance().GamePlay.get())) stage->PictureStart();
  });
}

}  // namespace

void LevelView::ShowStagePicture(const std::shared_ptr<LevelAsset>& asset) {
  _foundDiffs.clear();
  InitBoard(asset);
}

void LevelView::ShowNextHardPictureWidget() { ShowStagePictureAfterMove(this, &LevelView::ShowStagePicture); }
void LevelView::ShowNextSuperHardPictureWidget() { ShowStagePictureAfterMove(this, &LevelView::ShowStagePicture); }

}  // namespace game
