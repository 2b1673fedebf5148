/*
 * Pays out a chest's coins once per show and closes the screen after the coins have flown. OnShow
 * picks the level kind, the ad category and whether declining is possible. A claim reaches Reward
 * directly or through the ad's success callback; Reward books the coins first, and only then do
 * two delayed calls run the animation in Fly and the close. _rewarding is the shared guard: once
 * it is set, both buttons do nothing until the next OnShow clears it.
 */
#include "game/play/views/SpecialChestView.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"
#include "game/integration/Analytics.h"
#include "game/play/ADUtil.h"
#include "game/play/CoinRewardItem.h"
#include "game/play/LevelManager.h"
#include "game/play/PlayHooks.h"
#include "game/play/SpecialLevelGamePlay.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {
namespace {

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text = value;
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

std::string CurrentLevelId() { return LevelManager::Instance().LevelID(); }

}  // namespace

void SpecialChestView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_itemLabelView", &SpecialChestView::_itemLabelView)
      .Field("_cgContent", &SpecialChestView::_cgContent)
      .Field("_objPSLight", &SpecialChestView::_objPSLight)
      .Field("_imgCoinIcon", &SpecialChestView::_imgCoinIcon)
      .Field("_txtCoinNum", &SpecialChestView::_txtCoinNum)
      .Field("_claimBtn", &SpecialChestView::_claimBtn)
      .Field("_claimADImage", &SpecialChestView::_claimADImage)
      .Field("_txtClaimCoinNum", &SpecialChestView::_txtClaimCoinNum)
      .Field("_returnBtn", &SpecialChestView::_returnBtn)
      .Field("_btnCanvasGroup", &SpecialChestView::_btnCanvasGroup);
}

// The listeners hold a Ref instead of a bare pointer, so a click that arrives after the view is
// gone finds null and does nothing.
void SpecialChestView::OnInitView() {
  engine::Ref<SpecialChestView> self(this);
  if (engine::Button* decline = _returnBtn.Get()) decline->onClick.AddListener([self] {
      if (SpecialChestView* view = self.Get()) view->OnReturnBtnClick();
    });
  if (engine::Button* claim = _claimBtn.Get()) claim->onClick.AddListener([self] {
      if (SpecialChestView* view = self.Get()) view->OnClaimBtnClick();
    });
  // Read once: the screen is kept, so a later remote change waits for the next launch.
  coinNum = RemoteConfigManager::Instance().Special_Chest_Coins();
}

// Alpha alone would leave an invisible group that still takes taps, so input and raycast blocking
// are switched along with it.
void SpecialChestView::SetGroupShown(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

// Undoes what the last claim left behind, since Reward and Fly hide both groups and leave
// _rewarding set.
void SpecialChestView::OnShow(const SpecialChestViewArgs& args) {
  _rewarding = false;
  _specialOrAtlasChestIsShowAD = args.showAD;
  // Without a level type curType keeps its earlier value, and the ad category below is chosen from
  // that value.
  if (args.levelType) curType = *args.levelType;
  if (curType == LevelType::Special) curRads = ERadsCategory::special_reward;
  if (curType == LevelType::Collection) curRads = ERadsCategory::atlas_reward;
  SetViewClickable(true);

  if (ItemLabelView* label = _itemLabelView.Get()) label->RefreshItem();
  SetText(_txtCoinNum.Get(), "+" + std::to_string(coinNum));
  SetText(_txtClaimCoinNum.Get(), std::to_string(coinNum));
  SetGroupShown(_cgContent.Get(), true);
  SetGroupShown(_btnCanvasGroup.Get(), true);
  SetActive(_objPSLight.Get(), true);
  SetActive(_claimADImage.Get(), _specialOrAtlasChestIsShowAD);
  // Declining is offered only when an ad is the price. Without the ad the claim button is the one
  // way out, because Back does nothing.
  if (engine::Button* decline = _returnBtn.Get()) decline->GetGameObject()->SetActive(_specialOrAtlasChestIsShowAD);
}

void SpecialChestView::OnClose() { SetActive(_objPSLight.Get(), false); }

void SpecialChestView::OnReturnBtnClick() {
  // After a claim has started, the delayed calls close the screen; a decline now would also report
  // the chest as not taken.
  if (_rewarding) return;
  LevelManager& level = LevelManager::Instance();
  if (curType == LevelType::Collection) Analytics::AtlasAwardImp(CurrentLevelId(), level.LevelName(), false);
  if (curType == LevelType::Special) Analytics::SpecialAwardImp(CurrentLevelId(), level.LevelName(), false);
  CloseSelf();
}

void SpecialChestView::OnClaimBtnClick() {
  if (_rewarding) return;
  if (!_specialOrAtlasChestIsShowAD) {
    Reward();
    return;
  }
  engine::Ref<SpecialChestView> self(this);
  // A failed or cancelled ad leaves the chest on offer.
  ADUtil::ShowADLoadingView(
      curRads,
      [self] {
        // The ad may end long after the tap, so the view is looked up again before anything is
        // paid.
        if (SpecialChestView* view = self.Get()) view->Reward();
      },
      nullptr);
}

void SpecialChestView::Reward() {
  // An ad network that reports twice must not pay twice.
  if (_rewarding) return;
  // Set before any coins are booked, so a second call that arrives during the payout already stops
  // at the check above.
  _rewarding = true;
  // A failure while paying is logged and goes no further, so the delayed calls below still run and
  // the screen can close. The buttons are already dead by then.
  try {
    SetGroupShown(_btnCanvasGroup.Get(), false);
    // The label stops listening before the gold is added, so that listener cannot move the number
    // ahead of the flying coins.
    if (ItemLabelView* label = _itemLabelView.Get()) label->RemoveCoinChangeEventListener();
    LevelManager& level = LevelManager::Instance();
    if (curType == LevelType::Special) {
      SpecialLevelGamePlay::TakeChest(coinNum);
      Analytics::SpecialAwardImp(CurrentLevelId(), level.LevelName(), true);
    } else if (curType == LevelType::Collection) {
      PlayHooks::CollectionChestTaken();
      UserInfoManager::Instance().AddItem(UserItemType::Gold, coinNum, "atlas_reward", "");
      Analytics::AtlasAwardImp(CurrentLevelId(), level.LevelName(), true);
    }
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("SpecialChestView: ") + e.what());
  }
  engine::Ref<SpecialChestView> self(this);
  // The link to the game object ends the call with it, and the Ref check covers a view that has
  // gone by itself.
  engine::Tweens::DelayedCall(kFlyDelay, [self] {
    if (SpecialChestView* view = self.Get()) view->Fly();
  }).SetLink(GetGameObject());
}

void SpecialChestView::Fly() {
  // Counts from the start of the flight. If the last coin lands after 1.4 seconds, the screen
  // closes after 2.4; if no coins fly, it closes after 1.
  float closeAfter = kCloseAfterLastArrival;
  try {
    SetGroupShown(_cgContent.Get(), false);
    ItemLabelView* label = _itemLabelView.Get();
    engine::RectTransform* target = label ? label->GetTargetTrans() : nullptr;
    // A flight needs both a start and an end. With either one missing the coins are still paid,
    // and only the animation is left out.
    if (_imgCoinIcon && target) {
      const engine::Vector3 from = engine::RectTransform::Of(_imgCoinIcon->GetGameObject())->Position();
      const RewardArrivals coins =
          CoinRewardItem::SpawnCoinReward(kFlyCoins, from, target->Position(), 0.8f, GetGameObject());
      // The event carries the first arrival and the time from first to last: arrivals from 0.9 to
      // 1.4 seconds are sent as 0.9 and 0.5.
      EventMgr::Instance().Raise(EventCoinFly(coins.first, coins.last - coins.first));
      closeAfter += coins.last;
    }
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("SpecialChestView: ") + e.what());
  }
  engine::Ref<SpecialChestView> self(this);
  engine::Tweens::DelayedCall(closeAfter, [self] {
    if (SpecialChestView* view = self.Get()) view->CloseSelf();
  }).SetLink(GetGameObject());
}

}  // namespace game
