/*
 * Gathers the look of the rating popup in one object of plain public fields. A style is made by
 * deriving from the base and filling the fields in the constructor, as the default style does;
 * whatever it leaves alone keeps the initial value given here.
 */
#pragma once
// Everything the style-driven rate-us popup shows: template, sprites, colours and texts.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "uikit/Util/ILoaders.h"
#include "uikit/Util/IResources.h"

namespace mavo::ui {

class IRatingStyle {
 public:
  // Virtual, so a derived style can be deleted through a base pointer.
  virtual ~IRatingStyle() = default;
  using SpritePtr = std::shared_ptr<engine::Sprite>;

  Prefab RatingPrefab;
  // Sprite pointers start null, which means that the style supplies no image.
  SpritePtr backGroundImg, rootImg, iconCloseImg;
  std::shared_ptr<UIFont> TitleFont;
  engine::Color TitleFontColor{0, 0, 0, 1};
  int TitleFontSize = 0;
  std::string TitleText;
  SpritePtr iconThumbImg, iconThumbChildImg;
  std::shared_ptr<UIFont> ThanksFont;
  engine::Color ThanksFontColor{0, 0, 0, 1};
  int ThanksFontSize = 0;
  std::string ThanksTitleText, ThanksInfoText;
  engine::Color InputFontColor{0, 0, 0, 1};
  engine::Color PlaceholderFontColor{0, 0, 0, 1};
  std::string PlaceholderText;
  SpritePtr tmpInputImg, inputMsgImg, iconHeartImg, iconHearChildImg;
  engine::Color ButtonFontColor{1, 1, 1, 1};
  // The float divisor matters: 139 / 255.0f is about 0.545, while integer division would give 0.
  engine::Color ButtonImageColor{0, 139 / 255.0f, 84 / 255.0f, 1};
  SpritePtr btnSubmitImg, btnSubmitBgImg, btnSubmitOutlineImg, btnOkImg, btnOkBgImg, btnOkOutlineImg;
  std::string SubmitText, OkText;
  engine::Color StarOnImageColor{1, 1, 1, 1};
  engine::Color StarOffImageColor{1, 1, 1, 1};
  SpritePtr StarOnImage, StarOffImage;
  std::string LowStarTitleText, LowStarInfoText, HeightStarTitleText, HeightStarInfoText;
};

// The kit's own style: its rating template and atlas, English texts.
class DefaultRatingStyle : public IRatingStyle {
 public:
  DefaultRatingStyle();
};

}  // namespace mavo::ui
