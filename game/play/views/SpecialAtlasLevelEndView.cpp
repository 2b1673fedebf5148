/*
 * Drives the end screen of a special or collection level as a queue of steps: picture, title,
 * chest on a first completion, then buttons. ChestStep and ButtonsStep call Continue when they are
 * done, which lets the queue move on. Meanwhile OnShow picks the next level and stores its index,
 * which decides whether the continue button or the main level buttons show. The click handlers
 * then load from that index or from the main levels, and this screen closes in the callback of the
 * load.
 */
#include "game/play/views/SpecialAtlasLevelEndView.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/LevelEndMixBase.h"
#include "game/play/LevelManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/widgets/TaskButton.h"

namespace game {
namespace {

void SetScale(engine::RectTransform* rect, float scale) {
  if (rect) rect->localScale = {scale, scale, 1};
}

}  // namespace

void SpecialAtlasLevelEndView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_rectTitle", &SpecialAtlasLevelEndView::_rectTitle)
      .Field("_objFallDownEffect", &SpecialAtlasLevelEndView::_objFallDownEffect)
      .Field("_btnContinue", &SpecialAtlasLevelEndView::_btnContinue)
      .Field("_textContinue", &SpecialAtlasLevelEndView::_textContinue)
      .Field("_btnReturn", &SpecialAtlasLevelEndView::_btnReturn)
      .Field("_btnMainPlayLevel", &SpecialAtlasLevelEndView::_btnMainPlayLevel)
      .Field("_btnHardPlayLevel", &SpecialAtlasLevelEndView::_btnHardPlayLevel)
      .Field("_btnSuperHardLevel", &SpecialAtlasLevelEndView::_btnSuperHardLevel)
      .Field("_txtLevel", &SpecialAtlasLevelEndView::_txtLevel)
      .Field("_txtHardLevel", &SpecialAtlasLevelEndView::_txtHardLevel)
      .Field("_txtSuperHardLevel", &SpecialAtlasLevelEndView::_txtSuperHardLevel)
      .Field("_taskButton", &SpecialAtlasLevelEndView::_taskButton)
      .Field("_taskButtonPanel", &SpecialAtlasLevelEndView::_taskButtonPanel)
      .Field("_taskEndPos", &SpecialAtlasLevelEndView::_taskEndPos)
      .Field("btnCg", &SpecialAtlasLevelEndView::btnCg)
      .Field("taskSettlementWidget", &SpecialAtlasLevelEndView::taskSettlementWidget)
      .Field("levelEndMixBase", &SpecialAtlasLevelEndView::levelEndMixBase)
      .Field("_rectDifferencePicture", &SpecialAtlasLevelEndView::_rectDifferencePicture)
      .Field("task", &SpecialAtlasLevelEndView::task);
}

void SpecialAtlasLevelEndView::OnInitView() {
  LevelEndView::OnInitView();
  ViewWidgets::Bind(_btnReturn.Get(), this, &SpecialAtlasLevelEndView::OnReturnBtnClick);
  ViewWidgets::Bind(_btnContinue.Get(), this, &SpecialAtlasLevelEndView::OnContinueBtnClick);
  ViewWidgets::Bind(_btnMainPlayLevel.Get(), this, &SpecialAtlasLevelEndView::OnMainLevelPlayClick);
  ViewWidgets::Bind(_btnHardPlayLevel.Get(), this, &SpecialAtlasLevelEndView::OnHardLevelPlayClick);
  ViewWidgets::Bind(_btnSuperHardLevel.Get(), this, &SpecialAtlasLevelEndView::OnSuperHardLevelPlayClick);
}

std::vector<engine::Button*> SpecialAtlasLevelEndView::Buttons() const {
  return {_btnContinue.Get(), _btnReturn.Get(), _btnMainPlayLevel.Get(), _btnHardPlayLevel.Get(),
          _btnSuperHardLevel.Get()};
}

void SpecialAtlasLevelEndView::OnShow(const SpecialAtlasLevelEndViewArgs& args) {
  // Without a level type in the arguments the one from the previous showing stays in force.
  if (args.levelType) _levelType = *args.levelType;
  _isPlayedLevel = args.isPlayedLevel;
  _specialOrAtlasChestIsShowAD = args.chestShowsAd;
  SetViewClickable(true);
  BeginShowing(args.picturePosition, args.pictureSize, false);
  // The title, the button group and the task panel start at scale zero so that they can pop in.
  // ButtonsStep brings the last two back to 1; if it didn't run, they would stay invisible.
  SetScale(_rectTitle.Get(), 0);
  SetScale(btnCg.Get(), 0);
  SetScale(_taskButtonPanel.Get(), 0);

  _queueEndSettlementActions.EnqueueAction(Step(&SpecialAtlasLevelEndView::PictureStep));
  _queueEndSettlementActions.EnqueueAction(Step(&SpecialAtlasLevelEndView::TitleStep));
  // A level that had been played before gives no chest, so its queue goes from the title straight
  // to the buttons.
  if (!_isPlayedLevel) _queueEndSettlementActions.EnqueueAction(Step(&SpecialAtlasLevelEndView::ChestStep));
  _queueEndSettlementActions.EnqueueAction(Step(&SpecialAtlasLevelEndView::ButtonsStep));
  EnqueueTaskBadge();
  // Called after the steps are queued, so the run begins with the whole sequence in place.
  Continue();
  if (_levelType == LevelType::Collection) {
    SetAtlasBtn();
  } else {
    SetSpecialBtn();
  }
  ShowTaskArea();
}

// The queue waits here until the callback handed to the chest view runs. Without that Continue the
// buttons would stay at scale zero.
void SpecialAtlasLevelEndView::ChestStep() {
  engine::Ref<SpecialAtlasLevelEndView> self(this);
  ViewMgr::Instance()->ShowView<SpecialChestView>(
      [self] {
        if (SpecialAtlasLevelEndView* view = self.Get()) view->Continue();
      },
      SpecialChestViewArgs{_specialOrAtlasChestIsShowAD, _levelType});
}

// Pops in the task panel and the button group together, but waits for the group alone. Its
// completion makes the buttons respond, so they can't be pressed while still growing, and moves
// the queue on.
void SpecialAtlasLevelEndView::ButtonsStep() {
  engine::Ref<SpecialAtlasLevelEndView> self(this);
  auto ready = [self] {
    SpecialAtlasLevelEndView* view = self.Get();
    if (!view) return;
    view->SetButtonsInteractable(true);
    view->Continue();
  };
  if (engine::RectTransform* panel = _taskButtonPanel.Get())
    engine::Tweens::Scale(panel, 1.0f, kPopTime).SetLink(GetGameObject());
  engine::RectTransform* group = btnCg.Get();
  // With no group there is no tween to complete, so ready is called directly; otherwise the queue
  // would stop at this step.
  if (!group) {
    ready();
    return;
  }
  engine::Tweens::Scale(group, 1.0f, kPopTime).SetLink(GetGameObject()).OnComplete(ready);
}

// Looks for the next special level after the one just finished and leaves its index in
// nextSpecialIndex, or -1 if there is none. Say level 3 was played, entry 4 is neither locked nor
// open to play, and entry 5 is in state Play: the search passes 4, takes 5 and shows the continue
// button. Were entry 4 locked, it would end there with -1 and the main level buttons would show.
void SpecialAtlasLevelEndView::SetSpecialBtn() {
  nextSpecialIndex = -1;
  const std::shared_ptr<LevelAsset>& asset = LevelManager::Instance().CurLevelAsset();
  if (!SpecialLevelManager::Instance().IsUnlockView2Level && asset) {
    SpecialLocalData& progress = SpecialLocalData::Instance();
    const auto& levels = progress.SpecialLevelDatas();
    // Starts behind the current level, so earlier levels left unfinished are not offered.
    for (std::size_t i = static_cast<std::size_t>(asset->Level() + 1); i < levels.size(); ++i) {
      const ESpecialLevelState state = levels[i].SpecialLevelState;
      // A locked level ends the search instead of being passed over, so nothing beyond it is
      // offered.
      if (state == ESpecialLevelState::Lock) break;
      if (state == ESpecialLevelState::Play || state == ESpecialLevelState::PlayedButNotFinish) {
        // The level counts as begun as soon as it is offered, not when the player presses
        // continue. This changes the data in memory; the save is requested in OnContinueBtnClick.
        progress.SpecialData.SpecialLevelDatas[i].SpecialLevelState = ESpecialLevelState::PlayedButNotFinish;
        nextSpecialIndex = static_cast<int>(i);
        break;
      }
    }
  }
  ShowNextButtons(nextSpecialIndex >= 0);
}

void SpecialAtlasLevelEndView::SetAtlasBtn() {
  // The collections choose (and mark) the picture; the play area keeps none of their progress.
  nextAtlasLevelIndex = PlayHooks::ChooseNextCollectionLevel();
  ShowNextButtons(nextAtlasLevelIndex >= 0);
}

// The continue button and the three main level buttons exclude each other. When a level was chosen
// the three are hidden here; otherwise SetMainBtn leaves the choice among them to
// MainLevelManager.
void SpecialAtlasLevelEndView::ShowNextButtons(bool chosen) {
  if (chosen) {
    ViewWidgets::SetText(_textContinue.Get(), ILTranslate::Translate(ILConsts::Btn_Continue));
    ViewWidgets::SetShown(_btnContinue.Get(), true);
    ViewWidgets::SetShown(_btnMainPlayLevel.Get(), false);
    ViewWidgets::SetShown(_btnHardPlayLevel.Get(), false);
    ViewWidgets::SetShown(_btnSuperHardLevel.Get(), false);
    return;
  }
  ViewWidgets::SetShown(_btnContinue.Get(), false);
  SetMainBtn();
}

void SpecialAtlasLevelEndView::SetMainBtn() {
  MainLevelManager::ShowPlayButtons(_btnMainPlayLevel.Get(), _btnHardPlayLevel.Get(), _btnSuperHardLevel.Get(),
                                    {_txtLevel.Get(), _txtHardLevel.Get(), _txtSuperHardLevel.Get()});
}

// Closes this screen and the level behind it before opening the list that the level came from: the
// collection, or the special levels.
void SpecialAtlasLevelEndView::OnReturnBtnClick() {
  CloseSelf();
  ViewMgr::Instance()->TryCloseView<LevelView>();
  if (_levelType == LevelType::Collection) {
    PlayHooks::OpenCollection();
  } else {
    ViewMgr::Instance()->ShowView<SpecialView>();
  }
}

// Continues with the level chosen in OnShow. A collection level goes through PlayHooks; a special
// one is loaded in two stages, first its asset from the picture's config, then the level from that
// asset. The screen closes in the last callback, so it remains if no config is found for the
// index.
void SpecialAtlasLevelEndView::OnContinueBtnClick() {
  if (_levelType == LevelType::Collection) {
    engine::Ref<SpecialAtlasLevelEndView> self(this);
    PlayHooks::ContinueCollectionLevel(nextAtlasLevelIndex, [self] {
      if (SpecialAtlasLevelEndView* view = self.Get()) view->CloseSelf();
    });
    return;
  }
  // An index of -1 means SetSpecialBtn found no level, so there is nothing to load.
  if (_levelType != LevelType::Special || nextSpecialIndex < 0) return;
  const SpecialLevelConfig* list = SpecialLevelManager::Instance().SpecialLevelConfig();
  const SpecialPicConfig* pic = list ? list->GetSpecialPicConfig(nextSpecialIndex) : nullptr;
  if (pic) {
    mavo::sdk::framework::LegacySDKProxy::HideBanner();
    engine::Ref<SpecialAtlasLevelEndView> self(this);
    SpecialLevelManager::Instance().LoadLevel(pic, nextSpecialIndex, [self](std::shared_ptr<LevelAsset> asset) {
      LevelManager::Instance().LoadLevel(std::move(asset), [self] {
        if (SpecialAtlasLevelEndView* view = self.Get()) view->CloseSelf();
      }, false);
    });
  }
  // Requests the save of the state that SetSpecialBtn marked, whether or not a picture was found
  // to load.
  SpecialLocalData::Instance().DelaySaveData();
}

// Loads in two stages like the special levels. The Ref guards just the closing, so the level still
// loads if this screen has gone in the meantime.
void SpecialAtlasLevelEndView::OnMainLevelPlayClick() {
  engine::Ref<SpecialAtlasLevelEndView> self(this);
  MainLevelManager::Instance().LoadLevel([self](std::shared_ptr<LevelAsset> asset) {
    LevelManager::Instance().LoadLevel(std::move(asset), [self] {
      if (SpecialAtlasLevelEndView* view = self.Get()) view->CloseSelf();
    }, false);
  });
}

void SpecialAtlasLevelEndView::OnHardLevelPlayClick() { PlayStage(LevelType::Hard); }
void SpecialAtlasLevelEndView::OnSuperHardLevelPlayClick() { PlayStage(LevelType::SuperHard); }

// Shared by the hard and super hard buttons. The type is passed on twice, first to pick the
// stage's pictures and then to tell LevelManager what kind of level it is starting.
void SpecialAtlasLevelEndView::PlayStage(LevelType type) {
  engine::Ref<SpecialAtlasLevelEndView> self(this);
  MainLevelManager::Instance().LoadHardLevel(type, [self, type](std::shared_ptr<HardLevelPictureAssets> stage) {
    LevelManager::Instance().LoadLevel(std::move(stage), type, [self] {
      if (SpecialAtlasLevelEndView* view = self.Get()) view->CloseSelf();
    }, false);
  });
}

}  // namespace game
