#pragma once
// The chest of a special or collection level: a fixed number of coins, claimed through a
// rewarded ad (or declined) after a win, claimed directly after a skip. Claiming marks the
// level's chest taken, flies the coins to the coin label and closes the screen; declining leaves
// the chest untaken. The back key is ignored.
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/catalogue/LevelType.h"
#include "game/foundation/ViewBase.h"
#include "game/play/ERadsCategory.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ItemLabelView;

struct SpecialChestViewArgs {
  bool showAD = true;                  // claiming needs a rewarded ad (after a win)
  std::optional<LevelType> levelType;  // none keeps the previous kind
};

class SpecialChestView : public engine::Behaviour<SpecialChestView, ViewWithArgs<SpecialChestViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void Back() override {}

  static constexpr int kFlyCoins = 6;
  static constexpr float kFlyDelay = 0.5f;
  static constexpr float kCloseAfterLastArrival = 1.0f;

  engine::Ref<ItemLabelView> _itemLabelView;
  engine::Ref<engine::CanvasGroup> _cgContent;
  engine::Ref<engine::GameObject> _objPSLight;
  engine::Ref<engine::Image> _imgCoinIcon;
  engine::Ref<engine::Text> _txtCoinNum;
  engine::Ref<engine::Button> _claimBtn;
  engine::Ref<engine::GameObject> _claimADImage;
  engine::Ref<engine::Text> _txtClaimCoinNum;
  engine::Ref<engine::Button> _returnBtn;
  engine::Ref<engine::CanvasGroup> _btnCanvasGroup;

  void OnReturnBtnClick();
  void OnClaimBtnClick();

  bool ShowsAD() const { return _specialOrAtlasChestIsShowAD; }
  LevelType CurType() const { return curType; }
  ERadsCategory CurRads() const { return curRads; }
  int CoinNum() const { return coinNum; }

 protected:
  void OnInitView() override;
  void OnShow(const SpecialChestViewArgs& args) override;
  void OnClose() override;

 private:
  void Reward();
  void Fly();
  void SetGroupShown(engine::CanvasGroup* group, bool shown);

  bool _specialOrAtlasChestIsShowAD = true;
  LevelType curType = LevelType::Special;
  ERadsCategory curRads = ERadsCategory::special_reward;
  int coinNum = 30;
  bool _rewarding = false;
};

}  // namespace game
