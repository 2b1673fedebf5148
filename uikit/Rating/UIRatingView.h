/*
 * Gives a controller one object through which to reach every part of the popup. It keeps no state
 * and makes no decisions, only references and a way to destroy itself.
 */
#pragma once
// The rate-us popup's view: its three steps (enter, feedback, thanks), two star rows, the comment
// field and the buttons, all set in its template.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "uikit/Rating/UIRatingStars.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UIRatingView : public engine::Behaviour<UIRatingView> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // Destroys the whole game object, not just this component, so the steps and buttons beneath it
  // go too.
  void Dispose() { engine::Destroy(GetGameObject()); }

  engine::Ref<engine::RectTransform> rootRect;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::RectTransform> closeRect;
  // The steps are canvas groups so that each can be shown or faded as a whole.
  engine::Ref<engine::CanvasGroup> nodeRating;
  engine::Ref<engine::CanvasGroup> nodeLowStar;
  engine::Ref<engine::CanvasGroup> nodeThanks;
  engine::Ref<UIRatingStars> uiStars1;
  engine::Ref<UIRatingStars> uiStars2;
  engine::Ref<engine::Button> okBtn;
  engine::Ref<engine::Button> submitBtn;
  engine::Ref<engine::InputField> inputMsg;
  engine::Ref<engine::Text> ratingTitleTxt;
  engine::Ref<engine::Text> lowStarTitleTxt;
  engine::Ref<engine::Text> lowStarInfoTxt;
  engine::Ref<engine::Text> thanksTitleTxt;
  engine::Ref<engine::Text> thanksInfoTxt;
  engine::Ref<engine::Text> submitBtnTxt;
  engine::Ref<engine::Text> okBtnTxt;
  // The style-driven controller gives this one both text and colour, but only a colour to
  // placeholderInputTxt, which takes the style's input font colour.
  engine::Ref<engine::Text> placeholderTxt;
  engine::Ref<engine::Text> placeholderInputTxt;
  engine::Ref<engine::Image> backGroundImg, rootImg, iconCloseImg, iconThumbImg, iconThumbChildImage, tmpInputImg,
      inputMsgImg, btnSubmitImg, btnSubmitOutlineImage, btnSubmitBgImage, iconHeartImg, iconHeartChildImage, btnOkImg,
      btnOkOutlineImage, btnOkBgImage;
};

}  // namespace mavo::ui
