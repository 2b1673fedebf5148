#include "game/progression/views/TipView.h"

#include <any>

#include "game/foundation/ViewWidgets.h"

namespace game {

void TipView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

void TipView::OnShow(const ViewDatas& datas) {
  if (datas.empty()) return;
  const std::string* content = std::any_cast<std::string>(&datas[0]);
  engine::Text* title = ViewWidgets::FindText(this, "Panel/Title");
  if (content && title) title->text = *content;
}

}  // namespace game
