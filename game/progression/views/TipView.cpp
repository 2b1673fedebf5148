#include "game/progression/views/TipView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void TipView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

void TipView::OnShow(const TipViewArgs& args) {
  if (engine::Text* title = ViewWidgets::FindText(this, "Panel/Title")) title->text = args.content;
}

}  // namespace game
