/*
 * Runs the choices of a player who is out of lives. Each opening plays the fail sound, sets the ad
 * text and hands the buttons to _offer, whose callback later swaps in the general text. The ways
 * out all stop _offer and close the dialog; reviving and skipping also refill the lives, while
 * giving up fails the level. The ad choices do their work in the callback given to ADUtil, so
 * pressing the button alone changes nothing in the level.
 */
#include "game/play/views/LevelWarnView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/play/ADUtil.h"
#include "game/play/LevelManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TipView.h"

namespace game {

void LevelWarnView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_rectPanel", &LevelWarnView::_rectPanel)
      .Field("_txtWarnContent", &LevelWarnView::_txtWarnContent)
      .Field("_btnADContinue", &LevelWarnView::_btnADContinue)
      .Field("_imgMaskADContinue", &LevelWarnView::_imgMaskADContinue)
      .Field("_btnCoinContinue", &LevelWarnView::_btnCoinContinue)
      .Field("_btnADSkip", &LevelWarnView::_btnADSkip)
      .Field("_btnClose", &LevelWarnView::_btnClose);
}

void LevelWarnView::OnInitView() {
  engine::Ref<LevelWarnView> self(this);
  // The listener holds a Ref instead of a bare this, so a click that comes after the dialog is
  // gone does nothing.
  auto wire = [self](const engine::Ref<engine::Button>& button, void (LevelWarnView::*action)()) {
    if (button) button->onClick.AddListener([self, action] {
      if (self) (self.Get()->*action)();
    });
  };
  wire(_btnADContinue, &LevelWarnView::OnADContinue);
  wire(_btnCoinContinue, &LevelWarnView::OnCoinContinue);
  wire(_btnADSkip, &LevelWarnView::OnADSkip);
  wire(_btnClose, &LevelWarnView::OnGiveUp);
}

void LevelWarnView::SetContent(const std::string& term) {
  if (!_txtWarnContent) return;
  _txtWarnContent->text = ILTranslate::Translate(term);
  // Set along with the text, so the reading direction matches the language just translated into.
  _txtWarnContent->visualOrder = ILTranslate::CurrentIsRTLLanguage();
}

void LevelWarnView::OnShow() {
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlaySound(SoundDefine::SOUND_FAIL);
  SetContent(ILConsts::Level_WarnContentAD);
  engine::Ref<LevelWarnView> self(this);
  _offer.Begin(GetGameObject(), {_btnADContinue, _imgMaskADContinue, _btnCoinContinue, _btnADSkip}, [self] {
    if (self) self->SetContent(ILConsts::Level_WarnContent);
  });
}

// Read from the button itself, so there is no separate phase flag to keep in step with _offer.
bool LevelWarnView::InAdPhase() const { return _btnADContinue && _btnADContinue->GetGameObject()->ActiveSelf(); }

void LevelWarnView::OnADContinue() {
  LevelManager& manager = LevelManager::Instance();
  const ERadsCategory category = manager.GamePlay ? manager.GamePlay->RadsCategory_Continue() : ERadsCategory::main_continue;
  engine::Ref<LevelWarnView> self(this);
  ADUtil::ShowADLoadingView(
      category,
      [self] {
        // The revive belongs to the level, not to the dialog: it is counted and the lives are
        // refilled even if the dialog has gone by the time this runs.
        LevelManager& m = LevelManager::Instance();
        ++m.ReviveCount;
        if (self) self->_offer.Kill();
        m.ResetLevelLife();
        if (self) self->CloseSelf();
      },
      nullptr);
}

void LevelWarnView::OnCoinContinue() {
  UserInfoManager& user = UserInfoManager::Instance();
  // A balance equal to the price is enough. With less, the dialog stays open and _offer keeps
  // running.
  if (user.Gold() < LevelFailOffer::kContinueCoins) {
    TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipNoGold));
    return;
  }
  LevelManager& manager = LevelManager::Instance();
  ++manager.ReviveCount;
  _offer.Kill();
  user.CostItem(UserItemType::Gold, LevelFailOffer::kContinueCoins, "click_5_fail");
  manager.ResetLevelLife();
  CloseSelf();
}

void LevelWarnView::OnADSkip() {
  engine::Ref<LevelWarnView> self(this);
  ADUtil::ShowADLoadingView(
      ERadsCategory::skip_level,
      [self] {
        LevelManager& m = LevelManager::Instance();
        m.ResetLevelLife();
        if (self) {
          self->_offer.Kill();
          self->CloseSelf();
        }
        // Outside the check on self, so the level is skipped even without the dialog, and after
        // the close when it is still there.
        m.SkipSuccess();
      },
      nullptr);
}

void LevelWarnView::OnGiveUp() {
  _offer.Kill();
  CloseSelf();
  LevelManager::Instance().GameFail();
}

}  // namespace game
