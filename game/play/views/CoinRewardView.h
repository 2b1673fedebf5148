#pragma once
// A coin reward: grants the coins at once, then flies them to the coin label, which counts up with
// the flight, and closes itself. The back key is ignored.
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ItemLabelView;

// An argument left empty keeps the value of the previous showing: the screen object survives closing.
struct CoinRewardViewArgs {
  int coins = 0;
  std::optional<std::string> addCoinCategory;  // earn category passed to the grant
  std::optional<std::string> productId;        // passed to the grant
};

class CoinRewardView : public engine::Behaviour<CoinRewardView, ViewWithArgs<CoinRewardViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void Back() override {}

  // Seconds from the grant to the flight.
  static constexpr float kFlyDelay = 0.6f;

  engine::Ref<ItemLabelView> _itemLabelView;
  engine::Ref<engine::GameObject> _objPSLight;
  engine::Ref<engine::CanvasGroup> _cgContent;
  engine::Ref<engine::Image> _imgCoinIcon;
  engine::Ref<engine::Text> _txtCoinNum;

  const std::string& AddCoinCategory() const { return _addCoinCategory; }

 protected:
  void OnInitView() override {}
  void OnShow(const CoinRewardViewArgs& args) override;
  void OnClose() override;

 private:
  void PlayGetCoinAnim();
  void FlyCoins();

  int _coinNum = 0;
  std::string _addCoinCategory;
  std::string _productID;
};

}  // namespace game
