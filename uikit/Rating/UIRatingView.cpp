/*
 * Publishes the popup view's references under fixed names, so that its template can fill them. The
 * view has no behaviour of its own here: controllers read the references and drive the popup
 * through them.
 */
#include "engine/ui/layout/LayoutRegistry.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "uikit/Rating/UIRatingView.h"

namespace mavo::ui {

// Each string repeats the name of the member beside it. A reference added to the class needs an
// entry here as well, or it has no name to be set by and stays empty. Renaming a string breaks
// templates that use the old name, even though the code still compiles. Code that reads these
// members, such as MavoRatingControllerV2::FillView, tests each one first, so a template may leave
// some out.
void UIRatingView::Describe(engine::ComponentSchema& schema) {
  schema.Field("rootRect", &UIRatingView::rootRect)
      .Field("closeBtn", &UIRatingView::closeBtn)
      .Field("closeRect", &UIRatingView::closeRect)
      .Field("nodeRating", &UIRatingView::nodeRating)
      .Field("nodeLowStar", &UIRatingView::nodeLowStar)
      .Field("nodeThanks", &UIRatingView::nodeThanks)
      .Field("uiStars1", &UIRatingView::uiStars1)
      .Field("uiStars2", &UIRatingView::uiStars2)
      .Field("okBtn", &UIRatingView::okBtn)
      .Field("submitBtn", &UIRatingView::submitBtn)
      .Field("inputMsg", &UIRatingView::inputMsg)
      .Field("ratingTitleTxt", &UIRatingView::ratingTitleTxt)
      .Field("lowStarTitleTxt", &UIRatingView::lowStarTitleTxt)
      .Field("lowStarInfoTxt", &UIRatingView::lowStarInfoTxt)
      .Field("thanksTitleTxt", &UIRatingView::thanksTitleTxt)
      .Field("thanksInfoTxt", &UIRatingView::thanksInfoTxt)
      .Field("submitBtnTxt", &UIRatingView::submitBtnTxt)
      .Field("okBtnTxt", &UIRatingView::okBtnTxt)
      .Field("placeholderTxt", &UIRatingView::placeholderTxt)
      .Field("placeholderInputTxt", &UIRatingView::placeholderInputTxt)
      .Field("backGroundImg", &UIRatingView::backGroundImg)
      .Field("rootImg", &UIRatingView::rootImg)
      .Field("iconCloseImg", &UIRatingView::iconCloseImg)
      .Field("iconThumbImg", &UIRatingView::iconThumbImg)
      .Field("iconThumbChildImage", &UIRatingView::iconThumbChildImage)
      .Field("tmpInputImg", &UIRatingView::tmpInputImg)
      .Field("inputMsgImg", &UIRatingView::inputMsgImg)
      .Field("btnSubmitImg", &UIRatingView::btnSubmitImg)
      .Field("btnSubmitOutlineImage", &UIRatingView::btnSubmitOutlineImage)
      .Field("btnSubmitBgImage", &UIRatingView::btnSubmitBgImage)
      .Field("iconHeartImg", &UIRatingView::iconHeartImg)
      .Field("iconHeartChildImage", &UIRatingView::iconHeartChildImage)
      .Field("btnOkImg", &UIRatingView::btnOkImg)
      .Field("btnOkOutlineImage", &UIRatingView::btnOkOutlineImage)
      .Field("btnOkBgImage", &UIRatingView::btnOkBgImage);
}
// The string is the name the component is registered under, separate from the C++ class name, so
// renaming the class alone does not change it.
SPOTDIFF_COMPONENT(UIRatingView, "UIRatingView");

}  // namespace mavo::ui
