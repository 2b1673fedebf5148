#include "devtools/review/AcceptanceLevelEndView.h"

#include "devtools/review/AcceptanceLevelGalleryView.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/ViewMgr.h"

namespace devtools::review {

void AcceptanceLevelEndView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("txtTitle", &AcceptanceLevelEndView::txtTitle)
      .Field("btnPass", &AcceptanceLevelEndView::btnPass)
      .Field("btnUnPass", &AcceptanceLevelEndView::btnUnPass)
      .Field("btnClose", &AcceptanceLevelEndView::btnClose)
      .Field("txtDesc", &AcceptanceLevelEndView::txtDesc)
      .Field("objRotate", &AcceptanceLevelEndView::objRotate);
}

void AcceptanceLevelEndView::OnInitView() {
  engine::Ref<AcceptanceLevelEndView> self(this);
  if (engine::Button* b = btnPass.Get()) b->onClick.AddListener([self] {
      if (self) self->OnPassBtnClick();
    });
  if (engine::Button* b = btnUnPass.Get()) b->onClick.AddListener([self] {
      if (self) self->OnUnPassBtnClick();
    });
  if (engine::Button* b = btnClose.Get()) b->onClick.AddListener([self] {
      if (self) self->BackToGallery();
    });
}

void AcceptanceLevelEndView::OnShow(const AcceptanceLevelEndArgs& args) {
  _levelId = args.levelId;
  if (engine::Text* title = txtTitle.Get()) title->text = _levelId + " 验收";
  SetBtnShow(true);
}

void AcceptanceLevelEndView::SetBtnShow(bool shown) {
  if (engine::Button* pass = btnPass.Get()) pass->GetGameObject()->SetActive(shown);
  if (engine::Text* desc = txtDesc.Get()) desc->GetGameObject()->SetActive(!shown);
  if (engine::GameObject* rotate = objRotate.Get()) rotate->SetActive(!shown);
}

void AcceptanceLevelEndView::OnPassBtnClick() { BackToGallery(); }

void AcceptanceLevelEndView::OnUnPassBtnClick() { BackToGallery(); }

void AcceptanceLevelEndView::BackToGallery() {
  game::ViewMgr* views = game::ViewMgr::Instance();
  if (!views) return;
  views->CloseView<AcceptanceLevelEndView>();
  views->ShowView<AcceptanceLevelGalleryView>();
}

}  // namespace devtools::review
