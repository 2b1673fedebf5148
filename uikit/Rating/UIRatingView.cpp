#include "engine/ui/layout/LayoutRegistry.h"
#include "uikit/Rating/UIRatingView.h"

namespace mavo::ui {

void UIRatingView::OnCloned(const engine::CloneMap& map) {
  rootRect = map.Remap(rootRect);
  closeBtn = map.Remap(closeBtn);
  closeRect = map.Remap(closeRect);
  nodeRating = map.Remap(nodeRating);
  nodeLowStar = map.Remap(nodeLowStar);
  nodeThanks = map.Remap(nodeThanks);
  uiStars1 = map.Remap(uiStars1);
  uiStars2 = map.Remap(uiStars2);
  okBtn = map.Remap(okBtn);
  submitBtn = map.Remap(submitBtn);
  inputMsg = map.Remap(inputMsg);
  ratingTitleTxt = map.Remap(ratingTitleTxt);
  lowStarTitleTxt = map.Remap(lowStarTitleTxt);
  lowStarInfoTxt = map.Remap(lowStarInfoTxt);
  thanksTitleTxt = map.Remap(thanksTitleTxt);
  thanksInfoTxt = map.Remap(thanksInfoTxt);
  submitBtnTxt = map.Remap(submitBtnTxt);
  okBtnTxt = map.Remap(okBtnTxt);
  placeholderTxt = map.Remap(placeholderTxt);
  placeholderInputTxt = map.Remap(placeholderInputTxt);
  backGroundImg = map.Remap(backGroundImg);
  rootImg = map.Remap(rootImg);
  iconCloseImg = map.Remap(iconCloseImg);
  iconThumbImg = map.Remap(iconThumbImg);
  iconThumbChildImage = map.Remap(iconThumbChildImage);
  tmpInputImg = map.Remap(tmpInputImg);
  inputMsgImg = map.Remap(inputMsgImg);
  btnSubmitImg = map.Remap(btnSubmitImg);
  btnSubmitOutlineImage = map.Remap(btnSubmitOutlineImage);
  btnSubmitBgImage = map.Remap(btnSubmitBgImage);
  iconHeartImg = map.Remap(iconHeartImg);
  iconHeartChildImage = map.Remap(iconHeartChildImage);
  btnOkImg = map.Remap(btnOkImg);
  btnOkOutlineImage = map.Remap(btnOkOutlineImage);
  btnOkBgImage = map.Remap(btnOkBgImage);
}

void UIRatingView::RegisterLayoutType() {
  engine::LayoutRegistry::Register<UIRatingView>("UIRatingView", {
      engine::LayoutField("rootRect", &UIRatingView::rootRect),
      engine::LayoutField("closeBtn", &UIRatingView::closeBtn),
      engine::LayoutField("closeRect", &UIRatingView::closeRect),
      engine::LayoutField("nodeRating", &UIRatingView::nodeRating),
      engine::LayoutField("nodeLowStar", &UIRatingView::nodeLowStar),
      engine::LayoutField("nodeThanks", &UIRatingView::nodeThanks),
      engine::LayoutField("uiStars1", &UIRatingView::uiStars1),
      engine::LayoutField("uiStars2", &UIRatingView::uiStars2),
      engine::LayoutField("okBtn", &UIRatingView::okBtn),
      engine::LayoutField("submitBtn", &UIRatingView::submitBtn),
      engine::LayoutField("inputMsg", &UIRatingView::inputMsg),
      engine::LayoutField("ratingTitleTxt", &UIRatingView::ratingTitleTxt),
      engine::LayoutField("lowStarTitleTxt", &UIRatingView::lowStarTitleTxt),
      engine::LayoutField("lowStarInfoTxt", &UIRatingView::lowStarInfoTxt),
      engine::LayoutField("thanksTitleTxt", &UIRatingView::thanksTitleTxt),
      engine::LayoutField("thanksInfoTxt", &UIRatingView::thanksInfoTxt),
      engine::LayoutField("submitBtnTxt", &UIRatingView::submitBtnTxt),
      engine::LayoutField("okBtnTxt", &UIRatingView::okBtnTxt),
      engine::LayoutField("placeholderTxt", &UIRatingView::placeholderTxt),
      engine::LayoutField("placeholderInputTxt", &UIRatingView::placeholderInputTxt),
      engine::LayoutField("backGroundImg", &UIRatingView::backGroundImg),
      engine::LayoutField("rootImg", &UIRatingView::rootImg),
      engine::LayoutField("iconCloseImg", &UIRatingView::iconCloseImg),
      engine::LayoutField("iconThumbImg", &UIRatingView::iconThumbImg),
      engine::LayoutField("iconThumbChildImage", &UIRatingView::iconThumbChildImage),
      engine::LayoutField("tmpInputImg", &UIRatingView::tmpInputImg),
      engine::LayoutField("inputMsgImg", &UIRatingView::inputMsgImg),
      engine::LayoutField("btnSubmitImg", &UIRatingView::btnSubmitImg),
      engine::LayoutField("btnSubmitOutlineImage", &UIRatingView::btnSubmitOutlineImage),
      engine::LayoutField("btnSubmitBgImage", &UIRatingView::btnSubmitBgImage),
      engine::LayoutField("iconHeartImg", &UIRatingView::iconHeartImg),
      engine::LayoutField("iconHeartChildImage", &UIRatingView::iconHeartChildImage),
      engine::LayoutField("btnOkImg", &UIRatingView::btnOkImg),
      engine::LayoutField("btnOkOutlineImage", &UIRatingView::btnOkOutlineImage),
      engine::LayoutField("btnOkBgImage", &UIRatingView::btnOkBgImage),
  });
}

}  // namespace mavo::ui
