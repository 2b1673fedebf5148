/*
 * Lets the player buy time, skip or give up when a timed level runs out. OnShow settles how much
 * time a continue adds, writes it into both offer texts and starts the two-phase offer. Each
 * button then ends in the level manager: added time for a continue, SkipSuccess for a skip,
 * GameFail for giving up. Every way out kills the offer's sequence, and the ad callbacks act on
 * the manager even if the dialog is gone.
 */
#include "game/play/views/LevelTimeWarnView.h"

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
#include "game/play/ILevelTime.h"
#include "game/play/LevelManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TipView.h"

namespace game {

void LevelTimeWarnView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_rectPanel", &LevelTimeWarnView::_rectPanel)
      .Field("_btnADContinue", &LevelTimeWarnView::_btnADContinue)
      .Field("_imgMaskADContinue", &LevelTimeWarnView::_imgMaskADContinue)
      .Field("_btnCoinContinue", &LevelTimeWarnView::_btnCoinContinue)
      .Field("_btnADSkip", &LevelTimeWarnView::_btnADSkip)
      .Field("_btnClose", &LevelTimeWarnView::_btnClose)
      .Field("_textADContinue", &LevelTimeWarnView::_textADContinue)
      .Field("_txtCoinContinue", &LevelTimeWarnView::_txtCoinContinue)
      .Field("_addTime", &LevelTimeWarnView::_addTime);
}

// The search resumes behind the inserted value, so an added time that itself contains "30" can't
// loop. With 60, "+30s" becomes "+60s" and the search goes on at the "s"; with 130 the new "30" is
// stepped over.
std::string LevelTimeWarnView::OfferText(const std::string& translated, int addTime) {
  std::string text = translated;
  const std::string value = std::to_string(addTime);
  for (std::size_t at = text.find("30"); at != std::string::npos; at = text.find("30", at + value.size()))
    text.replace(at, 2, value);
  return text;
}

void LevelTimeWarnView::OnInitView() {
  engine::Ref<LevelTimeWarnView> self(this);
  // One helper serves all four buttons: it keeps the handler as a member pointer and calls it only
  // while the dialog lives. A button missing from the layout is left out.
  auto wire = [self](const engine::Ref<engine::Button>& button, void (LevelTimeWarnView::*action)()) {
    if (button) button->onClick.AddListener([self, action] {
      if (self) (self.Get()->*action)();
    });
  };
  wire(_btnADContinue, &LevelTimeWarnView::OnADContinue);
  wire(_btnCoinContinue, &LevelTimeWarnView::OnCoinContinue);
  wire(_btnADSkip, &LevelTimeWarnView::OnADSkip);
  wire(_btnClose, &LevelTimeWarnView::OnGiveUp);
}

void LevelTimeWarnView::OnShow() {
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlaySound(SoundDefine::SOUND_FAIL);
  // A timed mode gives its own added time; otherwise the layout's holds.
  LevelManager& manager = LevelManager::Instance();
  // The cast yields null both for a mode without ILevelTime and when no play mode is set, and
  // _addTime then stays as it was.
  if (const auto* timed = dynamic_cast<const ILevelTime*>(manager.GamePlay.get())) _addTime = timed->AddTime();
  const std::string offer = OfferText(ILTranslate::Translate("get30s"), _addTime);
  for (const auto& text : {_textADContinue, _txtCoinContinue}) {
    if (!text) continue;
    text->text = offer;
    // Set along with the text on each showing, so the order matches the language in use at that
    // moment.
    text->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  }
  _offer.Begin(GetGameObject(), {_btnADContinue, _imgMaskADContinue, _btnCoinContinue, _btnADSkip}, nullptr);
}

void LevelTimeWarnView::OnADContinue() {
  LevelManager& manager = LevelManager::Instance();
  // The play mode names its own ad category; main_continue stands in when there is no mode.
  const ERadsCategory category = manager.GamePlay ? manager.GamePlay->RadsCategory_Continue() : ERadsCategory::main_continue;
  engine::Ref<LevelTimeWarnView> self(this);
  // Copied now because the reward callback may run after the dialog is destroyed, and the time
  // must still be added then.
  const int addTime = _addTime;
  ADUtil::ShowADLoadingView(
      category,
      [self, addTime] {
        LevelManager& m = LevelManager::Instance();
        if (self) self->_offer.Kill();
        ++m.ReviveCount;
        m.AddLevelTime(addTime);
        if (self) self->CloseSelf();
      },
      nullptr);
}

void LevelTimeWarnView::OnCoinContinue() {
  UserInfoManager& user = UserInfoManager::Instance();
  // A balance of exactly kContinueCoins is enough. With less, the tip shows and the dialog stays
  // open with its offer still running.
  if (user.Gold() < LevelFailOffer::kContinueCoins) {
    TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipNoGold));
    return;
  }
  // Stopped only once the payment is certain to go ahead, so a refused one leaves the phase change
  // alone.
  _offer.Kill();
  LevelManager& manager = LevelManager::Instance();
  ++manager.ReviveCount;
  user.CostItem(UserItemType::Gold, LevelFailOffer::kContinueCoins, "time_add");
  manager.AddLevelTime(_addTime);
  CloseSelf();
}

// Unlike the two continues, a skip leaves ReviveCount as it is.
void LevelTimeWarnView::OnADSkip() {
  engine::Ref<LevelTimeWarnView> self(this);
  const int addTime = _addTime;
  ADUtil::ShowADLoadingView(
      ERadsCategory::skip_level,
      [self, addTime] {
        LevelManager& m = LevelManager::Instance();
        m.AddLevelTime(addTime);
        if (self) {
          self->_offer.Kill();
          self->CloseSelf();
        }
        // Comes after the dialog has been told to close, and outside the check on it, so the skip
        // counts even when the dialog is already gone.
        m.SkipSuccess();
      },
      nullptr);
}

void LevelTimeWarnView::OnGiveUp() {
  _offer.Kill();
  // The dialog closes before the manager is told of the failure, so whatever GameFail leads to
  // starts without it.
  CloseSelf();
  LevelManager::Instance().GameFail();
}

}  // namespace game
