/*
 * Shows one collection and remembers it between showings. OnShow stores the config and its id and
 * passes the config to the level list; a showing without a config passes the stored one again.
 * Update then asks the list each frame whether the slide-back button is needed. Both ways out end
 * in OpenCollections.
 */
#include "game/collections/views/AtlasView.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/views/AtlasLevelList.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

namespace {
void OpenCollections() {
  if (ViewMgr* views = ViewMgr::Instance()) views->ShowView<AtlasSystemView>();
}
}  // namespace

void AtlasView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_atlasLevelList", &AtlasView::_atlasLevelList)
      .Field("_returnBtn", &AtlasView::_returnBtn)
      .Field("_topBtn", &AtlasView::_topBtn)
      .Field("_titleText", &AtlasView::_titleText);
}

void AtlasView::OnInitView() {
  engine::Ref<AtlasView> self(this);
  if (engine::Button* back = _returnBtn.Get()) back->onClick.AddListener([self] {
    if (!self) return;
    self->CloseSelf();
    OpenCollections();
  });
  if (engine::Button* top = _topBtn.Get()) top->onClick.AddListener([self] {
    if (self && self->_atlasLevelList) self->_atlasLevelList->SlideToDefaultPosition();
  });
}

void AtlasView::OnShow(const AtlasViewArgs& args) {
  // Each argument is applied only when given: without a title the label keeps its text. Until a
  // first config has arrived, the list is not filled.
  if (args.atlasLevelConfig) {
    atlasLevelConfig = args.atlasLevelConfig;
    _atlasID = atlasLevelConfig->id;
  }
  if (args.title) ViewWidgets::SetText(_titleText.Get(), *args.title);
  if (atlasLevelConfig)
    if (AtlasLevelList* list = _atlasLevelList.Get()) list->ShowAtlasList(atlasLevelConfig);
}

void AtlasView::Back() {
  ViewBase::Back();
  OpenCollections();
}

void AtlasView::Update() {
  ViewBase::Update();
  engine::Button* top = _topBtn.Get();
  if (!top || !_atlasLevelList) return;
  // A view that is not active counts as not away, which hides the button. SetActive then runs only
  // on a change, not every frame.
  const bool away = IsActived() && !_atlasLevelList->IsAtDefaultPosition();
  if (top->GetGameObject()->ActiveSelf() != away) top->GetGameObject()->SetActive(away);
}

}  // namespace game
