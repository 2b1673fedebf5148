#include "game/play/views/CoinRewardView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void CoinRewardView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

void CoinRewardView::OnShow(const CoinRewardViewArgs& args) {
  _coinNum = args.coins;
  if (args.addCoinCategory) _addCoinCategory = *args.addCoinCategory;
  if (args.productId) _productID = *args.productId;
}

}  // namespace game
