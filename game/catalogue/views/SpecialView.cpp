/*
 * Connects the screen's buttons to the special list and follows the view's life cycle. OnInitView
 * prepares the list and the click handlers, OnShow reloads the list at the level to play, and
 * OnClose hides its bubble. Update compares the list's position with its default place to switch
 * the slide-back button.
 */
#include "game/catalogue/views/SpecialView.h"

#include "engine/ui/Button.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/views/SpecialList.h"
#include "game/catalogue/views/SpecialTipView.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"

namespace game {

namespace {
void OpenCollections() { CatalogueHooks::OpenCollections(); }
}  // namespace

void SpecialView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_specialList", &SpecialView::_specialList)
      .Field("_returnBtn", &SpecialView::_returnBtn)
      .Field("_topBtn", &SpecialView::_topBtn)
      .Field("_specialTipBtn", &SpecialView::_specialTipBtn);
}

void SpecialView::OnInitView() {
  if (SpecialList* list = _specialList.Get()) list->InitSpecialList();
  // The handlers test this reference before they touch the view, so a click after the view is gone
  // does nothing.
  engine::Ref<SpecialView> self(this);
  if (engine::Button* back = _returnBtn.Get()) back->onClick.AddListener([self] {
    if (!self) return;
    self->CloseSelf();
    OpenCollections();
  });
  if (engine::Button* top = _topBtn.Get()) top->onClick.AddListener([self] {
    if (self && self->_specialList) self->_specialList->SlideToDefaultPosition();
  });
  if (engine::Button* tip = _specialTipBtn.Get()) tip->onClick.AddListener([] {
    if (ViewMgr* views = ViewMgr::Instance()) views->ShowView<SpecialTipView>();
  });
}

void SpecialView::OnShow() {
  ViewMgr::disableBack = false;
  if (SpecialList* list = _specialList.Get()) list->ShowSpecialList();
  Analytics::SpecialImp();
  SpecialLevelManager::Instance().CacheSpecialFirstPlayPicture();
}

void SpecialView::OnClose() {
  if (SpecialList* list = _specialList.Get()) list->Close();
}

// Ends like the return button, with the collections opened after this view's own closing step.
void SpecialView::Back() {
  ViewBase::Back();
  OpenCollections();
}

void SpecialView::Update() {
  ViewBase::Update();
  engine::Button* top = _topBtn.Get();
  if (!top || !_specialList) return;
  const bool away = IsActived() && !_specialList->IsAtDefaultPosition();
  // The state is compared first because this runs on every update, and SetActive is needed only
  // when it changes.
  if (top->GetGameObject()->ActiveSelf() != away) top->GetGameObject()->SetActive(away);
}

}  // namespace game
