/*
 * Takes one chest from its opening to the payout and then closes itself. OnShow resets the state
 * and starts the opening, OnChestOpen brings up the buttons and the moving multiplier, and either
 * button leads to Reward, which grants everything before a single coin moves. Fly then only shows
 * what was granted, and its last delayed call closes the view. _bonusCoin is the plain payout and
 * _adCoin the multiplied one, which follows the slider until a button stops it. Callbacks hold a
 * Ref and check it, so they do nothing once their target is gone.
 */
#include "game/play/views/ChestView.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"
#include "game/integration/Analytics.h"
#include "game/play/ADUtil.h"
#include "game/play/CoinRewardItem.h"
#include "game/play/DebrisRewardItem.h"
#include "game/play/LevelChest.h"
#include "game/play/PlayerChestData.h"
#include "game/play/widgets/ChestWidget.h"
#include "game/play/widgets/MulSliderWidget.h"
#include "game/progression/AchievementTool.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {
namespace {

engine::Vector3 WorldOf(engine::Component* component) {
  return engine::RectTransform::Of(component->GetGameObject())->Position();
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

void ChestView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_itemLabelView", &ChestView::_itemLabelView)
      .Field("_cgContent", &ChestView::_cgContent)
      .Field("_objChestReward", &ChestView::_objChestReward)
      .Field("_imgCoinIcon", &ChestView::_imgCoinIcon)
      .Field("_txtCoinNum", &ChestView::_txtCoinNum)
      .Field("_imgDebrisIcon", &ChestView::_imgDebrisIcon)
      .Field("_txtDebrisNum", &ChestView::_txtDebrisNum)
      .Field("_chestWidget", &ChestView::_chestWidget)
      .Field("_mulSliderWidget", &ChestView::_mulSliderWidget)
      .Field("_btnCanvasGroup", &ChestView::_btnCanvasGroup)
      .Field("_btnAD", &ChestView::_btnAD)
      .Field("_txtBtnADCoinNum", &ChestView::_txtBtnADCoinNum)
      .Field("_btnClaim", &ChestView::_btnClaim)
      .Field("_txtBtnCoinNum", &ChestView::_txtBtnCoinNum)
      .Field("_btnSpecial", &ChestView::_btnSpecial)
      .Field("_specialFillImage", &ChestView::_specialFillImage);
}

void ChestView::OnInitView() {
  engine::Ref<ChestView> self(this);
  if (engine::Button* ad = _btnAD.Get()) ad->onClick.AddListener([self] {
      if (ChestView* view = self.Get()) view->OnADBtnClick();
    });
  if (engine::Button* claim = _btnClaim.Get()) claim->onClick.AddListener([self] {
      if (ChestView* view = self.Get()) view->OnClaimBtnClick();
    });
}

// Fades the group instead of switching it off, so the input flags must follow: at alpha 0 alone
// the buttons would still take taps.
void ChestView::ShowButtons(bool show) {
  if (engine::CanvasGroup* group = _btnCanvasGroup.Get()) {
    group->alpha = show ? 1.0f : 0.0f;
    group->interactable = show;
    group->blocksRaycasts = show;
  }
}

void ChestView::OnShow(const ChestViewArgs& args) {
  _chestBonusItem = args.chest;
  _bonusCoin = _chestBonusItem.coin;
  _chestID = _chestBonusItem.id;
  // The first multiplier stands until the slider reports one, and an empty list means 1. With 50
  // coins and multipliers 2, 3 and 5 the ad button starts at 100.
  _mul = _chestBonusItem.mulsArr.empty() ? 1 : _chestBonusItem.mulsArr.front();
  _adCoin = _bonusCoin * _mul;
  _rewarded = false;
  _grantedFragments = false;
  SetViewClickable(true);

  if (ItemLabelView* label = _itemLabelView.Get()) label->RefreshItem();
  if (engine::CanvasGroup* content = _cgContent.Get()) content->alpha = 1;
  if (engine::GameObject* row = _objChestReward.Get()) row->SetActive(true);

  SetText(_txtCoinNum.Get(), "+" + std::to_string(_bonusCoin));
  SetText(_txtDebrisNum.Get(), "+" + std::to_string(RemoteConfigManager::Instance().Chest_Debris()));
  SetText(_txtBtnCoinNum.Get(), std::to_string(_bonusCoin));
  SetText(_txtBtnADCoinNum.Get(), std::to_string(_adCoin));

  if (MulSliderWidget* slider = _mulSliderWidget.Get()) slider->GetGameObject()->SetActive(false);
  ShowButtons(false);
  // Progress before this chest's fragments; Fly moves the fill on from here.
  if (engine::Image* fill = _specialFillImage.Get()) fill->SetFillAmount(PlayerChestData::Instance().GetProgress());

  const bool atlasOpen = GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenAtlasSystem;
  if (ChestWidget* chest = _chestWidget.Get()) {
    // The widget is set up while inactive and gets its callback before the opening plays, so
    // OnChestOpen cannot be missed.
    chest->GetGameObject()->SetActive(false);
    engine::Ref<ChestView> self(this);
    chest->InitChest(_chestID, [self] {
      if (ChestView* view = self.Get()) view->OnChestOpen();
    });
    chest->GetGameObject()->SetActive(true);
    chest->PlayChestOpen(!atlasOpen);
  }
  if (engine::Button* special = _btnSpecial.Get()) special->GetGameObject()->SetActive(atlasOpen);
}

void ChestView::OnChestOpen() {
  // Comes before anything the slider needs, so both buttons work even when the slider is absent or
  // refuses its data.
  ShowButtons(true);
  MulSliderWidget* slider = _mulSliderWidget.Get();
  if (!slider) return;
  slider->GetGameObject()->SetActive(true);
  try {
    slider->SetMulSliderData(_chestBonusItem.mulsArr);
  } catch (const std::exception& e) {
    // The pointer stays still and the first multiplier stands.
    GameLog::LogError(std::string("ChestView: ") + e.what());
    return;
  }
  engine::Ref<ChestView> self(this);
  slider->InitWidget([self](int mul) {
    if (ChestView* view = self.Get()) view->OnSliderWidgetUpdate(mul);
  });
}

// Changes only the ad payout: at 50 coins a report of 3 makes it 150, while the plain claim stays
// at 50.
void ChestView::OnSliderWidgetUpdate(int mul) {
  _mul = mul;
  _adCoin = mul * _bonusCoin;
  SetText(_txtBtnADCoinNum.Get(), std::to_string(_adCoin));
}

void ChestView::OnClaimBtnClick() {
  if (MulSliderWidget* slider = _mulSliderWidget.Get()) slider->StopPoint();
  Reward(_bonusCoin, false);
}

void ChestView::OnADBtnClick() {
  // Stopped before the ad opens, which holds _adCoin at the amount the player tapped on. No cancel
  // action is passed, so giving up the ad leaves the chest unclaimed and the buttons usable.
  if (MulSliderWidget* slider = _mulSliderWidget.Get()) slider->StopPoint();
  engine::Ref<ChestView> self(this);
  ADUtil::ShowADLoadingView(
      ERadsCategory::chest_multiple,
      [self] {
        ChestView* view = self.Get();
        if (!view) return;
        SetText(view->_txtCoinNum.Get(), "+" + std::to_string(view->_adCoin));
        view->Reward(view->_adCoin, true);
      },
      nullptr);
}

// Fragments need both a level still locked and the atlas system open. Without the hook nothing
// counts as locked, so none are granted.
bool ChestView::GrantsFragments() const {
  const auto& allUnlocked = PlayerChestData::Hooks().isAllLevelUnlocked;
  const bool locked = allUnlocked ? !allUnlocked() : false;
  return locked && GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenAtlasSystem;
}

void ChestView::Reward(int coins, bool throughAd) {
  if (_rewarded) return;  // an ad network that reports twice must not pay twice
  _rewarded = true;
  SetViewClickable(false);
  try {
    Analytics::ChestReward(_chestID, throughAd, coins);
    AchievementTool::IncTreasureHunter(1);
    // Detached before the grant, so the label does not react to the new total while the coins have
    // yet to fly.
    if (ItemLabelView* label = _itemLabelView.Get()) label->RemoveCoinChangeEventListener();
    // Settled once here, so the grant and the later flight agree on whether there are pieces.
    _grantedFragments = GrantsFragments();
    // The whole reward is granted now, and the chest counted used with it: a quit during the fly
    // neither loses it nor offers it again. The fly only shows it.
    LevelChest::Grant(_chestBonusItem, coins, _grantedFragments);
  } catch (const std::exception& e) {
    // The flight and the close still follow a failure; with clicks off and the back key ignored,
    // the screen would otherwise stay up.
    GameLog::LogError(std::string("ChestView: ") + e.what());
  }
  engine::Ref<ChestView> self(this);
  engine::Tweens::DelayedCall(kFlyDelay, [self] {
    if (ChestView* view = self.Get()) view->Fly();
  }).SetLink(GetGameObject());
}

// Works out the closing time as it goes. With the last coin arriving after 1.4 s the view closes
// 2.4 s from here; without a coin flight, after 1 s. Fragments do not lengthen the wait.
void ChestView::Fly() {
  float closeAfter = kCloseAfterLastArrival;
  try {
    if (ChestWidget* chest = _chestWidget.Get()) chest->HideParticle();
    ShowButtons(false);
    if (engine::GameObject* row = _objChestReward.Get()) row->SetActive(false);
    ItemLabelView* label = _itemLabelView.Get();
    engine::RectTransform* target = label ? label->GetTargetTrans() : nullptr;
    if (_imgCoinIcon && target) {
      const RewardArrivals coins =
          CoinRewardItem::SpawnCoinReward(6, WorldOf(_imgCoinIcon.Get()), target->Position(), 0.8f, GetGameObject());
      // Passes on when the first coin lands and how long the rest take: arrivals at 0.8 s and 1.3
      // s give 0.8 and 0.5.
      EventMgr::Instance().Raise(EventCoinFly(coins.first, coins.last - coins.first));
      closeAfter += coins.last;
    }
    if (_grantedFragments && _imgDebrisIcon && _btnSpecial) {
      const RewardArrivals pieces =
          DebrisRewardItem::SpawnReward(6, WorldOf(_imgDebrisIcon.Get()), WorldOf(_btnSpecial.Get()), 0.8f, GetGameObject());
      engine::Ref<engine::Image> fill = _specialFillImage;
      // The fragments were granted with the coins; the button fills as the last piece lands.
      engine::Tweens::DelayedCall(pieces.last, [fill] {
        if (!fill.Get()) return;
        PlayerChestData& data = PlayerChestData::Instance();
        // A newly unlocked level fills the button to the end; otherwise the fill stops at the
        // current progress, say 0.6.
        const float to = data.IsUnlockNewLevel ? 1.0f : data.GetProgress();
        engine::Tweens::To<float>([fill] { return fill.Get() ? fill.Get()->FillAmount() : 0.0f; },
                                  [fill](float v) {
                                    if (engine::Image* i = fill.Get()) i->SetFillAmount(v);
                                  },
                                  to, 0.3f);
      });
    }
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("ChestView: ") + e.what());
  }
  // Outside the try, so the view closes even if a flight threw, using the delay worked out so far.
  engine::Ref<ChestView> self(this);
  engine::Tweens::DelayedCall(closeAfter, [self] {
    if (ChestView* view = self.Get()) view->CloseSelf();
  }).SetLink(GetGameObject());
}

}  // namespace game
