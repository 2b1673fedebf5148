#pragma once
// A coin reward: grants coins and flies them to the coin label. So far its arguments and its way out.
#include <optional>
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

// An argument left empty keeps the value of the previous showing: the screen object survives closing.
struct CoinRewardViewArgs {
  int coins = 0;
  std::optional<std::string> addCoinCategory;  // earn category passed to the grant
  std::optional<std::string> productId;        // passed to the grant
};

class CoinRewardView : public engine::Behaviour<CoinRewardView, ViewWithArgs<CoinRewardViewArgs>> {
 public:
  std::string ViewName() const override { return "CoinRewardView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow(const CoinRewardViewArgs& args) override;
  void OnClose() override {}

 private:
  int _coinNum = 0;
  std::string _addCoinCategory;
  std::string _productID;
};

}  // namespace game
