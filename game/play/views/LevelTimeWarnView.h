#pragma once
// The time-out dialog of a timed level: more time by a rewarded ad, after 5 s also by 10 coins,
// skip the level by an ad, or give up. Made anew for each time-out.
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"
#include "game/play/views/LevelFailOffer.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelTimeWarnView : public engine::Behaviour<LevelTimeWarnView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void Back() override {}
  // The offer text: every "30" of the translated term becomes the time a continue adds.
  static std::string OfferText(const std::string& translated, int addTime);

  void OnADContinue();
  void OnCoinContinue();
  void OnADSkip();
  void OnGiveUp();

  engine::Ref<engine::RectTransform> _rectPanel;
  engine::Ref<engine::Button> _btnADContinue;
  engine::Ref<engine::Image> _imgMaskADContinue;
  engine::Ref<engine::Button> _btnCoinContinue;
  engine::Ref<engine::Button> _btnADSkip;
  engine::Ref<engine::Button> _btnClose;
  engine::Ref<engine::Text> _textADContinue;
  engine::Ref<engine::Text> _txtCoinContinue;
  int _addTime = 30;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override { _offer.Kill(); }

 private:
  LevelFailOffer _offer;
};

}  // namespace game
