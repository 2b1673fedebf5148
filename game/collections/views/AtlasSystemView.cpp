/*
 * Connects the collections screen's widgets to the navigation between views. The list is set up in
 * OnInitView and shown in OnShow, after the coin label is refreshed. Both ways out, the return
 * button and Back, end in OpenHome, so a new exit needs that call too.
 */
#include "game/collections/views/AtlasSystemView.h"

#include "engine/ui/Button.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/views/AtlasList.h"
#include "game/foundation/ViewMgr.h"
#include "game/progression/views/MainView.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {

namespace {
void OpenHome() {
  if (ViewMgr* views = ViewMgr::Instance()) views->ShowView<MainView>();
}
}  // namespace

void AtlasSystemView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("returnButton", &AtlasSystemView::returnButton)
      .Field("atlasList", &AtlasSystemView::atlasList)
      .Field("_itemLabelView", &AtlasSystemView::_itemLabelView);
}

void AtlasSystemView::OnInitView() {
  engine::Ref<AtlasSystemView> self(this);
  if (engine::Button* back = returnButton.Get()) back->onClick.AddListener([self] {
    if (!self) return;
    // OpenHome is a free function that reads no member, so it can follow the closing of this view.
    self->CloseSelf();
    OpenHome();
  });
  if (AtlasList* list = atlasList.Get()) list->InitAtlasList();
}

void AtlasSystemView::OnShow() {
  if (ItemLabelView* coins = _itemLabelView.Get()) coins->RefreshItem();
  if (AtlasList* list = atlasList.Get()) list->ShowAtlasList();
}

void AtlasSystemView::Back() {
  ViewBase::Back();
  OpenHome();
}

}  // namespace game
