/*
 * Shows a coin reward in two stages joined by delayed calls. A showing stores the amount and the
 * grant's details, and PlayGetCoinAnim adds the coins to the balance straight away; after
 * kFlyDelay, FlyCoins hides the content, starts the flight and sets the closing timer. Exceptions
 * from the grant or the flight are logged and the next timer is still set, so a failure there
 * doesn't leave the screen open.
 */
#include "game/play/views/CoinRewardView.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"
#include "game/play/CoinRewardItem.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {

void CoinRewardView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_itemLabelView", &CoinRewardView::_itemLabelView)
      .Field("_objPSLight", &CoinRewardView::_objPSLight)
      .Field("_cgContent", &CoinRewardView::_cgContent)
      .Field("_imgCoinIcon", &CoinRewardView::_imgCoinIcon)
      .Field("_txtCoinNum", &CoinRewardView::_txtCoinNum);
}

void CoinRewardView::OnShow(const CoinRewardViewArgs& args) {
  _coinNum = args.coins;
  if (args.addCoinCategory) _addCoinCategory = *args.addCoinCategory;
  if (args.productId) _productID = *args.productId;
  // Refreshed before PlayGetCoinAnim makes the grant, while the balance doesn't yet hold these
  // coins.
  if (ItemLabelView* label = _itemLabelView.Get()) label->RefreshItem();
  if (engine::Text* text = _txtCoinNum.Get()) text->text = "+" + std::to_string(_coinNum);
  // The previous showing's FlyCoins left the content at alpha 0, and the same screen object is
  // used again.
  if (engine::CanvasGroup* content = _cgContent.Get()) content->alpha = 1;
  if (engine::GameObject* light = _objPSLight.Get()) light->SetActive(true);
  PlayGetCoinAnim();
}

void CoinRewardView::OnClose() {
  if (engine::GameObject* light = _objPSLight.Get()) light->SetActive(false);
}

void CoinRewardView::PlayGetCoinAnim() {
  try {
    // The label stops listening before the balance changes; otherwise the grant's own change event
    // would reach it ahead of the coins.
    if (ItemLabelView* label = _itemLabelView.Get()) label->RemoveCoinChangeEventListener();
    UserInfoManager::Instance().AddItem(UserItemType::Gold, _coinNum, _addCoinCategory, _productID);
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("CoinRewardView: ") + e.what());
  }
  engine::Ref<CoinRewardView> self(this);
  engine::Tweens::DelayedCall(kFlyDelay, [self] {
    if (CoinRewardView* view = self.Get()) view->FlyCoins();
  }).SetLink(GetGameObject());
}

void CoinRewardView::FlyCoins() {
  // This wait alone applies when the icon or the label's target is absent, or when the spawn
  // throws.
  float closeAfter = 1.0f;
  try {
    if (engine::CanvasGroup* content = _cgContent.Get()) content->alpha = 0;
    ItemLabelView* label = _itemLabelView.Get();
    engine::RectTransform* target = label ? label->GetTargetTrans() : nullptr;
    if (_imgCoinIcon && target) {
      const engine::Vector3 from = engine::RectTransform::Of(_imgCoinIcon->GetGameObject())->Position();
      const RewardArrivals times = CoinRewardItem::SpawnCoinReward(6, from, target->Position(), 0.8f, GetGameObject());
      // With a first arrival at 0.5 s and the last at 1.3 s, the event carries 0.5 and a length of
      // 0.8, and the screen closes 1.0 + 1.3 = 2.3 s after the flight starts.
      EventMgr::Instance().Raise(EventCoinFly(times.first, times.last - times.first));
      closeAfter += times.last;
    }
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("CoinRewardView: ") + e.what());
  }
  engine::Ref<CoinRewardView> self(this);
  engine::Tweens::DelayedCall(closeAfter, [self] {
    if (CoinRewardView* view = self.Get()) view->CloseSelf();
  }).SetLink(GetGameObject());
}

}  // namespace game
