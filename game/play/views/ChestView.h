#pragma once
// The level chest opening: the chest opens, then the player claims its coins or watches a
// rewarded ad to multiply them by the multiplier under the sweeping pointer. Coins fly to the coin
// label, fragments to the special-level button (and are granted), and the screen closes itself.
// The back key is ignored.
#include <string>

#include "engine/scene/Ref.h"
#include "game/catalogue/ChestConfig.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ChestWidget;
class ItemLabelView;
class MulSliderWidget;

struct ChestViewArgs {
  ChestBonusItem chest;
};

class ChestView : public engine::Behaviour<ChestView, ViewWithArgs<ChestViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void Back() override {}

  // Seconds from the grant to the flights, and from the coins' last arrival to the close.
  static constexpr float kFlyDelay = 0.5f;
  static constexpr float kCloseAfterLastArrival = 1.0f;

  engine::Ref<ItemLabelView> _itemLabelView;
  engine::Ref<engine::CanvasGroup> _cgContent;
  engine::Ref<engine::GameObject> _objChestReward;
  engine::Ref<engine::Image> _imgCoinIcon;
  engine::Ref<engine::Text> _txtCoinNum;
  engine::Ref<engine::Image> _imgDebrisIcon;
  engine::Ref<engine::Text> _txtDebrisNum;
  engine::Ref<ChestWidget> _chestWidget;
  engine::Ref<MulSliderWidget> _mulSliderWidget;
  engine::Ref<engine::CanvasGroup> _btnCanvasGroup;
  engine::Ref<engine::Button> _btnAD;
  engine::Ref<engine::Text> _txtBtnADCoinNum;
  engine::Ref<engine::Button> _btnClaim;
  engine::Ref<engine::Text> _txtBtnCoinNum;
  engine::Ref<engine::Button> _btnSpecial;
  engine::Ref<engine::Image> _specialFillImage;

  void OnChestOpen();
  void OnSliderWidgetUpdate(int mul);
  void OnClaimBtnClick();
  void OnADBtnClick();
  int Mul() const { return _mul; }
  int AdCoin() const { return _adCoin; }

 protected:
  void OnInitView() override;
  void OnShow(const ChestViewArgs& args) override;
  void OnClose() override {}

 private:
  void Reward(int coins, bool throughAd);
  void Fly();
  void ShowButtons(bool show);
  bool GrantsFragments() const;

  ChestBonusItem _chestBonusItem;
  int _chestID = 0;
  int _bonusCoin = 0;
  int _mul = 1;
  int _adCoin = 0;
  bool _rewarded = false;          // this showing's reward was granted
  bool _grantedFragments = false;  // and it held fragments
};

}  // namespace game
