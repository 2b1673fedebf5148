/*
 * Fills the built-in rating style once, in the constructor: the template comes from resources, the
 * sprites from one atlas and the texts from literals.
 */
#include "uikit/Rating/IRatingStyle.h"
#include "uikit/Util/SpriteAtlas.h"

namespace mavo::ui {

DefaultRatingStyle::DefaultRatingStyle() {
  RatingPrefab = LoadResourcePrefab("mavo_ui/rating/prefab/mavo_rating");
  auto atlas = SpriteAtlas::Load("mavo_ui/rating/atlas/atlas_rating");
  // A missing atlas gives null for every sprite instead of a crash, so users of the style must
  // accept null images.
  auto get = [&atlas](const char* name) { return atlas ? atlas->GetSprite(name) : nullptr; };
  // Members not assigned here, such as backGroundImg and TitleFont, keep the base class defaults.
  rootImg = get("panel_bg");
  iconCloseImg = get("icon_close");
  TitleText = "How would you rate us?";
  iconThumbImg = get("icon_thumb");
  ThanksTitleText = "Thank you";
  ThanksInfoText = "Your support really means a lot.";
  PlaceholderText = "Write a comment";
  tmpInputImg = get("panel_bg_mid");
  inputMsgImg = get("panel_bg_mid");
  iconHeartImg = get("icon_heart");
  btnSubmitImg = get("icon_button_bg");
  btnOkImg = get("icon_button_bg");
  SubmitText = "Submit";
  OkText = "OK";
  StarOnImage = get("icon_star");
  StarOffImage = get("icon_star_empty");
  LowStarTitleText = "Sorry to hear that";
  LowStarInfoText = "Please tell us what\u2019s wrong.\nIt will help us make the game better!";
  HeightStarTitleText = "Thank you";
  HeightStarInfoText = "Please leave your opinion .\n It will help us make the game better!";
}

}  // namespace mavo::ui
