/*
 * Dresses a rating view from one style and words its feedback step, leaving the popup's flow to
 * the base class. FillView and FeedbackTexts both go through iRatingStyle, so they read the same
 * style, whether registered or built here. FillView sets what does not depend on the rating: fixed
 * texts, sprites and colours. The feedback title and info get only their colour there; their
 * wording comes from FeedbackTexts, which needs to know how high the rating is.
 */
#include "uikit/Rating/MavoRatingControllerV2.h"

namespace mavo::ui {

// A registered style is only pointed to, so its owner must keep it alive while this controller
// uses it. With none registered, the first call builds a default one, held in _ownStyle, and later
// calls return that same object.
IRatingStyle* MavoRatingControllerV2::iRatingStyle() {
  if (!_iRatingStyle) {
    _ownStyle = std::make_unique<DefaultRatingStyle>();
    _iRatingStyle = _ownStyle.get();
  }
  return _iRatingStyle;
}

void MavoRatingControllerV2::FillView(UIRatingView& view) {
  IRatingStyle& style = *iRatingStyle();
  if (view.ratingTitleTxt) FitText(view.ratingTitleTxt.Get(), style.TitleText, 2);
  if (view.thanksInfoTxt) FitText(view.thanksInfoTxt.Get(), style.ThanksInfoText, 2);
  if (view.submitBtnTxt) view.submitBtnTxt->text = style.SubmitText;
  if (view.okBtnTxt) view.okBtnTxt->text = style.OkText;
  if (view.placeholderTxt) view.placeholderTxt->text = style.PlaceholderText;
  if (view.thanksTitleTxt) view.thanksTitleTxt->text = style.ThanksTitleText;

  for (UIRatingStars* stars : {view.uiStars1.Get(), view.uiStars2.Get()}) {
    if (!stars) continue;
    stars->SetStarsImg(style.StarOnImage, style.StarOffImage);
    stars->SetStartsImageColor(style.StarOnImageColor, style.StarOffImageColor);
  }
  const std::pair<engine::Ref<engine::Image>*, IRatingStyle::SpritePtr> images[] = {
      {&view.backGroundImg, style.backGroundImg},
      {&view.rootImg, style.rootImg},
      {&view.iconCloseImg, style.iconCloseImg},
      {&view.iconThumbImg, style.iconThumbImg},
      {&view.iconThumbChildImage, style.iconThumbChildImg},
      {&view.tmpInputImg, style.tmpInputImg},
      {&view.inputMsgImg, style.inputMsgImg},
      {&view.btnSubmitImg, style.btnSubmitImg},
      {&view.btnSubmitBgImage, style.btnSubmitBgImg},
      {&view.btnSubmitOutlineImage, style.btnSubmitOutlineImg},
      {&view.iconHeartImg, style.iconHeartImg},
      {&view.iconHeartChildImage, style.iconHearChildImg},
      {&view.btnOkImg, style.btnOkImg},
      {&view.btnOkBgImage, style.btnOkBgImg},
      {&view.btnOkOutlineImage, style.btnOkOutlineImg},
  };
  // Only the image is checked: an empty sprite in the style is assigned as well and replaces the
  // template's picture.
  for (const auto& [image, sprite] : images)
    if (*image) (*image)->sprite = sprite;

  for (auto* text : {view.lowStarTitleTxt.Get(), view.ratingTitleTxt.Get(), view.thanksTitleTxt.Get()})
    if (text) text->color = style.TitleFontColor;
  for (auto* text : {view.lowStarInfoTxt.Get(), view.thanksInfoTxt.Get()})
    if (text) text->color = style.ThanksFontColor;
  for (auto* text : {view.submitBtnTxt.Get(), view.okBtnTxt.Get()})
    if (text) text->color = style.ButtonFontColor;
  if (view.placeholderTxt) view.placeholderTxt->color = style.PlaceholderFontColor;
  if (view.placeholderInputTxt) view.placeholderInputTxt->color = style.InputFontColor;
  // These two also got a sprite from the table above; the buttons' separate background and outline
  // images are not tinted.
  for (auto* image : {view.btnSubmitImg.Get(), view.btnOkImg.Get()})
    if (image) image->color = style.ButtonImageColor;
}

void MavoRatingControllerV2::FeedbackTexts(bool fourOrMore, std::string& title, std::string& info) {
  IRatingStyle& style = *iRatingStyle();
  const std::string emoji = fourOrMore ? EMOJI_HAPPY : EMOJI_CRY;
  const std::string& text = fourOrMore ? style.HeightStarTitleText : style.LowStarTitleText;
  // The emoji leads the string for right-to-left and ends it otherwise, with one space between.
  title = IsRTL() ? emoji + " " + text : text + " " + emoji;
  info = fourOrMore ? style.HeightStarInfoText : style.LowStarInfoText;
}

}  // namespace mavo::ui
